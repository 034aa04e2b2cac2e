// OpenAL Soft backend, part of the window module. Only this file sees AL types.
#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

namespace {

// Open asks for all of these in one call and fails if the device cannot supply them; it does not
// settle for fewer.
constexpr int kVoices = 48;

class OpenAlAudioDevice final : public AudioDevice {
public:
    // A null context means Open never got far enough to leave anything to release. Otherwise the
    // order matters: sources go before buffers, because OpenAL refuses to delete a buffer still
    // attached to a source, and the context is released as current before it is destroyed.
    ~OpenAlAudioDevice() override {
        if (!context_) return;
        alcMakeContextCurrent(context_);
        if (!sources_.empty()) {
            alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
            alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        }
        for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    bool Open(std::string& why) {
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            why = "no audio output device";
            return false;
        }
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            why = "the audio device refused a context";
            if (context_) alcDestroyContext(context_);
            // Both handles are cleared after being released here, so the destructor returns early
            // instead of releasing them again.
            context_ = nullptr;
            alcCloseDevice(device_);
            device_ = nullptr;
            return false;
        }
        // Distance attenuation is computed by the engine; OpenAL only pans.
        alDistanceModel(AL_NONE);
        alListener3f(AL_POSITION, 0, 0, 0);
        ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
        alListenerfv(AL_ORIENTATION, orientation);
        sources_.resize(kVoices);
        // Clears any earlier error, so the check below reports only on alGenSources.
        alGetError();
        alGenSources(kVoices, sources_.data());
        if (alGetError() != AL_NO_ERROR) {
            why = "the audio device has too few voices";
            // No sources were created, so the names must not reach alDeleteSources. The context
            // stays open, and the destructor closes it.
            sources_.clear();
            return false;
        }
        for (ALuint s : sources_) {
            // Positions are relative to the listener, which stays at the origin, so Set passes a
            // direction to pan towards and not a world position.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        }
        return true;
    }

    const char* name() const override { return "OpenAL Soft"; }
    int voiceCount() const override { return static_cast<int>(sources_.size()); }

    // The source is stopped first because OpenAL rejects a new buffer on one that is playing or
    // paused. The index must be below voiceCount(), and the offset is in seconds.
    void Start(int voice, const AudioClip& clip, float offset, bool loop) override {
        ALuint s = sources_[static_cast<std::size_t>(voice)];
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_SEC_OFFSET, offset);
        alSourcePlay(s);
    }
    void Set(int voice, float gain, float pitch, Vector3 pan) override {
        ALuint s = sources_[static_cast<std::size_t>(voice)];
        alSourcef(s, AL_GAIN, gain);
        alSourcef(s, AL_PITCH, pitch);
        alSource3f(s, AL_POSITION, pan.x, pan.y, -pan.z);  // OpenAL looks down -z
    }
    void Pause(int voice, bool paused) override {
        ALuint s = sources_[static_cast<std::size_t>(voice)];
        // alSourcePlay resumes a paused source where it stopped, but starts one that is already
        // playing again from the beginning.
        if (paused)
            alSourcePause(s);
        else
            alSourcePlay(s);
    }
    void Stop(int voice) override {
        ALuint s = sources_[static_cast<std::size_t>(voice)];
        alSourceStop(s);
        // Detaching the buffer is allowed only once the source has stopped, hence the order.
        alSourcei(s, AL_BUFFER, 0);
    }
    void SetMasterGain(float gain) override { alListenerf(AL_GAIN, gain); }

private:
    // Uploads a clip the first time it is played and reuses that buffer for later starts with the
    // same id. Buffers stay until the device is destroyed, and OpenAL keeps its own copy of the
    // samples.
    ALuint BufferOf(const AudioClip& clip) {
        auto it = buffers_.find(clip.id());
        if (it != buffers_.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples().data(),
                     static_cast<ALsizei>(clip.samples().size() * sizeof(std::int16_t)), clip.sampleRate());
        buffers_.emplace(clip.id(), b);
        return b;
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::vector<ALuint> sources_;
    std::unordered_map<std::uint64_t, ALuint> buffers_;
};

}  // namespace

}  // namespace engine

/// The window module's audio entry: the default output device, or null with `why` set.
/// The caller owns the device.
extern "C" __attribute__((visibility("default"))) engine::AudioDevice* lumber_open_audio_device(std::string& why) {
    auto d = std::make_unique<engine::OpenAlAudioDevice>();
    // On failure the unique_ptr destroys the device, which frees whatever Open had acquired.
    if (!d->Open(why)) return nullptr;
    return d.release();
}
