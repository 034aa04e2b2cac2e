#include "engine/audio/AudioDevice.h"

#include "engine/core/WindowModule.h"

namespace engine {

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(std::string& why) {
    // The OpenAL device lives in the window module, loaded only by runs that play sound.
    using OpenFn = AudioDevice* (*)(std::string&);
    auto open = reinterpret_cast<OpenFn>(WindowModule::Entry("lumber_open_audio_device", why));
    return std::unique_ptr<AudioDevice>(open ? open(why) : nullptr);
}

}  // namespace engine
