#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class Resources;
class Scene;

/// Sound clips by resource path ("Sounds/Effects/Pop" is content/Sounds/Effects/Pop.wav),
/// decoded once and shared. One library per Resources (it lives in the asset scene).
/// A file that cannot be decoded is reported once, naming the file, and reads as missing.
class AudioClipLibrary : public SceneSystem {
public:
    explicit AudioClipLibrary(Resources& resources) : resources_(resources) {}

    static AudioClipLibrary& Of(Resources& resources);
    /// The library of the scene's resources; null when the scene has none.
    static AudioClipLibrary* Of(Scene& scene);

    /// The clip at `resourcePath` (without ".wav"); null when absent or broken.
    AudioClipPtr Load(std::string_view resourcePath);
    /// Every decodable clip under `folder`, in path order.
    std::vector<AudioClipPtr> LoadFolder(std::string_view folder);
    /// Off for runs without an output device: clips then carry format and length only.
    void setDecodeSamples(bool decode) { decodeSamples_ = decode; }
    bool decodeSamples() const { return decodeSamples_; }
    /// Files that could not be decoded so far (their resource paths).
    const std::set<std::string, std::less<>>& broken() const { return broken_; }

private:
    Resources& resources_;
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
    std::set<std::string, std::less<>> broken_;
    bool decodeSamples_ = true;
};

}  // namespace engine
