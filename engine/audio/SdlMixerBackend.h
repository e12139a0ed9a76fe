#pragma once
// Channels on SDL2_mixer. Channel n is mixer channel n (mixer channel 0 exists but is never used), and
// every mixer channel is reserved, so the mixer never picks one by itself. The device opens on the first
// call that needs it; if it cannot open, every call does nothing and loads give null. A stream is the
// mixer's music, shown on the channel it was played on: that channel's volume, pause, halt and state
// apply to it, and a sound played there replaces it.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlSound;

class SdlMixerBackend final : public AudioBackend {
 public:
  // Relative paths are looked up in the directory this returns at the time of the load.
  using ResourceDir = std::function<std::filesystem::path()>;
  explicit SdlMixerBackend(ResourceDir resourceDir);
  // Frees every sound it loaded (their handles then play nothing) and closes the device.
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  void allocateChannels(int count) override;
  void reserveChannels(int count) override;
  SoundHandle load(const std::string& path) override;
  SoundHandle loadStream(const std::string& path) override;
  int play(int channel, const SoundHandle& sound, int loops) override;
  void setVolume(int channel, double volume) override;
  double volume(int channel) const override;
  void pause(int channel) override;
  void pauseAll() override;
  void resume(int channel) override;
  void resumeAll() override;
  void halt(int channel) override;
  void haltAll() override;
  bool isPlaying(int channel) const override;
  bool isPaused(int channel) const override;

  bool deviceOpen() const { return state_ == State::Open; }

 private:
  enum class State { Closed, Open, Failed };
  bool ensureOpen();
  bool usable(int channel) const { return state_ == State::Open && channel >= 1 && channel <= channels_; }
  std::filesystem::path resolve(const std::string& path) const;
  // The channel the stream plays on while it plays; 0 when none does.
  int streamChannel() const;
  void keep(const std::shared_ptr<SdlSound>& sound);

  ResourceDir resourceDir_;
  State state_ = State::Closed;
  bool initedSdlAudio_ = false;
  int channels_ = 0;  // highest usable channel number
  int streamChannel_ = 0;
  std::vector<std::weak_ptr<SdlSound>> sounds_;
};

}  // namespace engine
