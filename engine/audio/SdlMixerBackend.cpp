/*
 * Plays sounds through SDL_mixer, opening the audio device on the first request that needs it.
 * Loaded sounds are either decoded chunks, which play on mixer channels, or streams, which use the
 * mixer's single music slot. streamChannel_ ties that slot to a channel number, so pause, halt and
 * volume on that channel reach the stream too. Callers share ownership of the handles; the backend
 * keeps weak references so that it can free the mixer data before it closes the device.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Holds either a chunk or a music stream; after release() both are null and play() refuses the
// handle.
class SdlSound final : public Sound {
 public:
  SdlSound(std::string path, Mix_Chunk* chunk) : path_(std::move(path)), chunk_(chunk) {}
  SdlSound(std::string path, Mix_Music* music) : path_(std::move(path)), music_(music) {}
  ~SdlSound() override { release(); }
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  const std::string& path() const override { return path_; }
  Mix_Chunk* chunk() const { return chunk_; }
  Mix_Music* music() const { return music_; }
  // Nulling the pointers makes a second call harmless: the backend's destructor may release a
  // handle that is destroyed later.
  void release() {
    if (chunk_) Mix_FreeChunk(chunk_);
    if (music_) Mix_FreeMusic(music_);  // halts it first when it plays
    chunk_ = nullptr;
    music_ = nullptr;
  }

 private:
  std::string path_;
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
};

SdlMixerBackend::SdlMixerBackend(ResourceDir resourceDir) : resourceDir_(std::move(resourceDir)) {}

SdlMixerBackend::~SdlMixerBackend() {
  // Without an open device no sound was loaded, so there is nothing to free.
  if (state_ != State::Open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Handles may outlive the backend (game tables hold them); their chunks must not outlive the device.
  for (auto& w : sounds_) {
    if (auto s = w.lock()) s->release();
  }
  Mix_CloseAudio();
  if (initedSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A failure is remembered, so later calls return false at once instead of trying the device again.
bool SdlMixerBackend::ensureOpen() {
  if (state_ == State::Open) return true;
  if (state_ == State::Failed) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::print("audio: no audio subsystem (%s); the game stays silent", SDL_GetError());
      state_ = State::Failed;
      return false;
    }
    // Remembered so that the destructor shuts down the audio subsystem only if it was started
    // here.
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
  // Passing -1 asks for the count without changing it. Channel 0 is left out: 8 mixer channels
  // give 1 to 7.
  channels_ = std::max(0, Mix_AllocateChannels(-1) - 1);
  return true;
}

void SdlMixerBackend::allocateChannels(int count) {
  if (count < 0 || !ensureOpen()) return;
  // Asks for one more than count because mixer channels start at 0.
  channels_ = std::max(0, Mix_AllocateChannels(count + 1) - 1);
}

void SdlMixerBackend::reserveChannels(int count) {
  if (count < 0 || !ensureOpen()) return;
  if (count > channels_) allocateChannels(count);
  // Channel 0 is reserved with the rest: a request for "any free channel" then finds none.
  Mix_ReserveChannels(std::min(count, channels_) + 1);
}

std::filesystem::path SdlMixerBackend::resolve(const std::string& path) const {
  std::filesystem::path file(path);
  if (file.is_relative() && resourceDir_) file = resourceDir_() / file;
  return file;
}

void SdlMixerBackend::keep(const std::shared_ptr<SdlSound>& sound) {
  // Expired entries are dropped at each load, so the list does not grow with sounds long gone.
  std::erase_if(sounds_, [](const auto& w) { return w.expired(); });
  sounds_.push_back(sound);
}

SoundHandle SdlMixerBackend::load(const std::string& path) {
  if (path.empty() || !ensureOpen()) return nullptr;
  const auto file = resolve(path);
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
  keep(sound);
  return sound;
}

SoundHandle SdlMixerBackend::loadStream(const std::string& path) {
  if (path.empty() || !ensureOpen()) return nullptr;
  // The mixer keeps the file open and decodes from it on its own thread as the stream plays.
  Mix_Music* music = Mix_LoadMUS(resolve(path).c_str());
  if (!music) {
    log::print("audio: cannot load %s (%s)", path.c_str(), Mix_GetError());
    return nullptr;
  }
  auto sound = std::make_shared<SdlSound>(path, music);
  keep(sound);
  return sound;
}

int SdlMixerBackend::streamChannel() const {
  // streamChannel_ is not reset when a stream ends by itself, so the mixer is asked whether music
  // is still active; a paused stream counts as active.
  return state_ == State::Open && streamChannel_ != 0 && Mix_PlayingMusic() ? streamChannel_ : 0;
}

int SdlMixerBackend::play(int channel, const SoundHandle& sound, int loops) {
  if (!usable(channel) || !sound) return -1;
  const auto* s = dynamic_cast<const SdlSound*>(sound.get());
  if (!s || (!s->chunk() && !s->music())) return -1;
  if (s->music()) {
    // Music has its own slot and volume, so a chunk on this channel is stopped and the channel's
    // volume carried over by hand.
    Mix_HaltChannel(channel);
    Mix_VolumeMusic(Mix_Volume(channel, -1));
    // The mixer counts plays, not repeats: 1 plays once.
    if (Mix_PlayMusic(s->music(), loops < 0 ? -1 : loops + 1) != 0) {
      streamChannel_ = 0;
      return -1;
    }
    streamChannel_ = channel;
    return channel;
  }
  // A chunk would not displace the stream by itself, as the two play side by side in the mixer.
  if (streamChannel() == channel) halt(channel);
  return Mix_PlayChannel(channel, s->chunk(), std::max(-1, loops));
}

void SdlMixerBackend::setVolume(int channel, double volume) {
  if (!ensureOpen() || !usable(channel)) return;
  // MIX_MAX_VOLUME is 128, so 0.3 becomes 38 (from 38.4) and volume() then gives 0.296875.
  const int v = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
  Mix_Volume(channel, v);
  if (streamChannel_ == channel) Mix_VolumeMusic(v);
}

double SdlMixerBackend::volume(int channel) const {
  if (!usable(channel)) return 0;
  return static_cast<double>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

void SdlMixerBackend::pause(int channel) {
  if (!usable(channel)) return;
  Mix_Pause(channel);
  if (streamChannel() == channel) Mix_PauseMusic();
}
void SdlMixerBackend::pauseAll() {
  if (state_ != State::Open) return;
  Mix_Pause(-1);
  Mix_PauseMusic();
}
void SdlMixerBackend::resume(int channel) {
  if (!usable(channel)) return;
  Mix_Resume(channel);
  if (streamChannel() == channel) Mix_ResumeMusic();
}
void SdlMixerBackend::resumeAll() {
  if (state_ != State::Open) return;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}
void SdlMixerBackend::halt(int channel) {
  if (!usable(channel)) return;
  Mix_HaltChannel(channel);
  if (streamChannel() == channel) Mix_HaltMusic();
}
void SdlMixerBackend::haltAll() {
  if (state_ != State::Open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
}
bool SdlMixerBackend::isPlaying(int channel) const {
  return usable(channel) && (Mix_Playing(channel) != 0 || streamChannel() == channel);
}
bool SdlMixerBackend::isPaused(int channel) const {
  if (!usable(channel)) return false;
  // The stream is asked first, since the mixer channel of that number holds no chunk while the
  // stream plays.
  if (streamChannel() == channel) return Mix_PausedMusic() != 0;
  return Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
}

}  // namespace engine
