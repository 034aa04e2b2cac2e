/*
 * Accepts each playback command and discards it, so voices can be started, changed and stopped
 * with no output; isNull is how callers tell this device from an audible one.
 */
#include "engine/audio/AudioDevice.h"

namespace engine {

namespace {
class NullAudioDevice final : public AudioDevice {
public:
    const char* name() const override { return "null"; }
    bool isNull() const override { return true; }
    // No method here looks at its voice index, so this count reserves nothing.
    int voiceCount() const override { return 64; }
    void Start(int, const AudioClip&, float, bool) override {}
    void Set(int, float, float, Vector3) override {}
    void Pause(int, bool) override {}
    void Stop(int) override {}
    void SetMasterGain(float) override {}
};
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::CreateNull() { return std::make_unique<NullAudioDevice>(); }

}  // namespace engine
