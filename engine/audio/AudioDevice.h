#pragma once
#include <memory>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

class AudioClip;

/// Output backend of the audio system: a fixed set of voices that play clips. The
/// system keeps each voice's clock itself, so every backend (and the silent null one)
/// plays for exactly the same time.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// The real output device (OpenAL Soft); null with `why` set when there is none.
    static std::unique_ptr<AudioDevice> OpenDefault(std::string& why);
    /// A silent device that accepts every request (headless runs, machines without sound).
    static std::unique_ptr<AudioDevice> CreateNull();

    virtual const char* name() const = 0;
    virtual bool isNull() const { return false; }
    virtual int voiceCount() const = 0;

    /// Starts `clip` on `voice` from `offset` seconds.
    virtual void Start(int voice, const AudioClip& clip, float offset, bool loop) = 0;
    /// Final gain (after distance), pitch and direction in listener space (x right, y up,
    /// z ahead; length 0 plays centred, 1 fully to that side).
    virtual void Set(int voice, float gain, float pitch, Vector3 pan) = 0;
    virtual void Pause(int voice, bool paused) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetMasterGain(float gain) = 0;
};

}  // namespace engine
