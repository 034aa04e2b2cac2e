/*
 * Loads WAV files on request and keeps each resulting clip, so later requests for the same path
 * share it. Results are cached by resource path, with undecodable paths kept in a separate set.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <filesystem>

#include "engine/audio/WavReader.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// Created on first use in the asset scene, which makes it one per Resources.
AudioClipLibrary& AudioClipLibrary::Of(Resources& resources) {
    Scene& assets = resources.assetScene();
    if (auto* lib = assets.GetSystem<AudioClipLibrary>()) return *lib;
    return assets.AddSystem<AudioClipLibrary>(resources);
}

AudioClipLibrary* AudioClipLibrary::Of(Scene& scene) {
    return scene.resources() ? &Of(*scene.resources()) : nullptr;
}

AudioClipPtr AudioClipLibrary::Load(std::string_view resourcePath) {
    if (auto it = clips_.find(resourcePath); it != clips_.end()) return it->second;
    // Known bad files return quietly here, so the error below is logged once per path.
    if (broken_.count(resourcePath)) return nullptr;
    auto file = resources_.Resolve(resourcePath, ".wav");
    std::error_code ec;
    // An absent file is not remembered, so a later call looks for it again.
    if (!file || !std::filesystem::is_regular_file(*file, ec)) return nullptr;
    WavData wav;
    std::string error;
    if (!ReadWavFile(*file, wav, error, decodeSamples_)) {
        broken_.emplace(resourcePath);
        Log::Error("Sound clip " + file->string() + ": " + error + " (ignored)");
        return nullptr;
    }
    std::string name = std::filesystem::path(std::string(resourcePath)).filename().string();
    // The setting counts at load time; clips already cached keep the form they have.
    AudioClipPtr clip = decodeSamples_
                            ? AudioClip::FromSamples(std::move(name), wav.sampleRate, wav.channels, std::move(wav.samples))
                            : AudioClip::Undecoded(std::move(name), wav.sampleRate, wav.channels, wav.frames);
    clips_.emplace(std::string(resourcePath), clip);
    return clip;
}

std::vector<AudioClipPtr> AudioClipLibrary::LoadFolder(std::string_view folder) {
    std::vector<AudioClipPtr> out;
    for (const std::string& path : resources_.List(folder, ".wav"))
        if (AudioClipPtr c = Load(path)) out.push_back(std::move(c));
    return out;
}

}  // namespace engine
