#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

class SdlSound final : public Sound {
 public:
  SdlSound(std::string path, Mix_Chunk* chunk) : path_(std::move(path)), chunk_(chunk) {}
  ~SdlSound() override { release(); }
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  const std::string& path() const override { return path_; }
  Mix_Chunk* chunk() const { return chunk_; }
  void release() {
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
  }

 private:
  std::string path_;
  Mix_Chunk* chunk_;
};

SdlMixerBackend::SdlMixerBackend(ResourceDir resourceDir) : resourceDir_(std::move(resourceDir)) {}

SdlMixerBackend::~SdlMixerBackend() {
  if (state_ != State::Open) return;
  Mix_HaltChannel(-1);
  // Handles may outlive the backend (game tables hold them); their chunks must not outlive the device.
  for (auto& w : sounds_) {
    if (auto s = w.lock()) s->release();
  }
  Mix_CloseAudio();
  if (initedSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::ensureOpen() {
  if (state_ == State::Open) return true;
  if (state_ == State::Failed) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::print("audio: no audio subsystem (%s); the game stays silent", SDL_GetError());
      state_ = State::Failed;
      return false;
    }
    initedSdlAudio_ = true;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::print("audio: cannot open the device (%s); the game stays silent", Mix_GetError());
    if (initedSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSdlAudio_ = false;
    state_ = State::Failed;
    return false;
  }
  state_ = State::Open;
  channels_ = std::max(0, Mix_AllocateChannels(-1) - 1);
  return true;
}

void SdlMixerBackend::allocateChannels(int count) {
  if (count < 0 || !ensureOpen()) return;
  channels_ = std::max(0, Mix_AllocateChannels(count + 1) - 1);
}

void SdlMixerBackend::reserveChannels(int count) {
  if (count < 0 || !ensureOpen()) return;
  if (count > channels_) allocateChannels(count);
  // Channel 0 is reserved with the rest: a request for "any free channel" then finds none.
  Mix_ReserveChannels(std::min(count, channels_) + 1);
}

SoundHandle SdlMixerBackend::load(const std::string& path) {
  if (path.empty() || !ensureOpen()) return nullptr;
  std::filesystem::path file(path);
  if (file.is_relative() && resourceDir_) file = resourceDir_() / file;
  // The file is opened and closed here rather than by the mixer, which forgets to close it when a file
  // is too short to hold a header.
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!chunk) {
    log::print("audio: cannot load %s (%s)", path.c_str(), Mix_GetError());
    return nullptr;
  }
  auto sound = std::make_shared<SdlSound>(path, chunk);
  std::erase_if(sounds_, [](const auto& w) { return w.expired(); });
  sounds_.push_back(sound);
  return sound;
}

int SdlMixerBackend::play(int channel, const SoundHandle& sound, int loops) {
  if (!usable(channel) || !sound) return -1;
  const auto* s = dynamic_cast<const SdlSound*>(sound.get());
  if (!s || !s->chunk()) return -1;
  return Mix_PlayChannel(channel, s->chunk(), std::max(-1, loops));
}

void SdlMixerBackend::setVolume(int channel, double volume) {
  if (!ensureOpen() || !usable(channel)) return;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

double SdlMixerBackend::volume(int channel) const {
  if (!usable(channel)) return 0;
  return static_cast<double>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

void SdlMixerBackend::pause(int channel) {
  if (usable(channel)) Mix_Pause(channel);
}
void SdlMixerBackend::pauseAll() {
  if (state_ == State::Open) Mix_Pause(-1);
}
void SdlMixerBackend::resume(int channel) {
  if (usable(channel)) Mix_Resume(channel);
}
void SdlMixerBackend::resumeAll() {
  if (state_ == State::Open) Mix_Resume(-1);
}
void SdlMixerBackend::halt(int channel) {
  if (usable(channel)) Mix_HaltChannel(channel);
}
void SdlMixerBackend::haltAll() {
  if (state_ == State::Open) Mix_HaltChannel(-1);
}
bool SdlMixerBackend::isPlaying(int channel) const { return usable(channel) && Mix_Playing(channel) != 0; }
bool SdlMixerBackend::isPaused(int channel) const {
  return usable(channel) && Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
}

}  // namespace engine
