#pragma once
// An audio backend for tests: makes no sound, records every call with the engine time at which it came,
// and keeps what each channel holds, so a test can ask what plays where, how loud, and whether paused.
// Sounds never end by themselves here; a test ends one with finish().
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingBackend final : public AudioBackend {
 public:
  enum class Op { Allocate, Reserve, Load, Play, Volume, Pause, PauseAll, Resume, ResumeAll, Halt, HaltAll };
  struct Call {
    Op op;
    int channel = 0;     // Allocate/Reserve: the count
    std::string path;    // Load, Play: the sound's path ("" for an absent sound)
    int loops = 0;       // Play
    double volume = 0;   // Volume: as asked, before clamping
    double timeMs = 0;   // engine time of the call
    bool ok = true;      // Load: a handle came back; Play: something plays
  };
  struct Channel {
    SoundHandle sound;  // null: nothing plays
    int loops = 0;
    double volume = 1;
    bool paused = false;
    int starts = 0;  // sounds started on this channel so far
  };

  // Time of each call; by default the frame time of the current engine's timers (0 without an engine).
  explicit RecordingBackend(std::function<double()> clockMs = {});

  // Loads of this path give null from now on.
  void failLoads(const std::string& path) { failing_.insert(path); }
  // The channel's sound played out.
  void finish(int channel);

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsOf(Op op) const;
  void clearCalls() { calls_.clear(); }
  // Channels 0 and out of range give an empty channel.
  const Channel& channel(int channel) const;
  int channelCount() const { return static_cast<int>(channels_.size()) - 1; }
  int reservedCount() const { return reserved_; }
  // The path of what plays on the channel, "" when nothing does.
  std::string playing(int channel) const;

  void allocateChannels(int count) override;
  void reserveChannels(int count) override;
  SoundHandle load(const std::string& path) override;
  int play(int channel, const SoundHandle& sound, int loops) override;
  void setVolume(int channel, double volume) override;
  double volume(int channel) const override { return this->channel(channel).volume; }
  void pause(int channel) override;
  void pauseAll() override;
  void resume(int channel) override;
  void resumeAll() override;
  void halt(int channel) override;
  void haltAll() override;
  bool isPlaying(int channel) const override { return this->channel(channel).sound != nullptr; }
  bool isPaused(int channel) const override { return isPlaying(channel) && this->channel(channel).paused; }

 private:
  bool valid(int ch) const { return ch >= 1 && ch < static_cast<int>(channels_.size()); }
  Call& record(Op op, int channel);

  std::function<double()> clock_;
  std::vector<Channel> channels_ = std::vector<Channel>(8);  // as a fresh mixer: 1..7
  int reserved_ = 0;
  std::set<std::string> failing_;
  std::vector<Call> calls_;
};

}  // namespace engine
