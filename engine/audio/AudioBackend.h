#pragma once
// Sound channels: the one audio facility of the engine. Channels are numbered from 1; a sound plays on the
// channel its caller names, and a sound started on a busy channel replaces what played there.
#include <memory>
#include <string>

namespace engine {

// A loaded sound, decoded whole or streamed from its file. Shared by whoever plays it; a backend gives back
// null when loading fails.
class Sound {
 public:
  virtual ~Sound() = default;
  // The path it was loaded from, as the caller gave it.
  virtual const std::string& path() const = 0;
};
using SoundHandle = std::shared_ptr<const Sound>;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Channels 1..count exist.
  virtual void allocateChannels(int count) = 0;
  // Channels 1..count are kept for callers that name them: nothing picks one of them by itself.
  virtual void reserveChannels(int count) = 0;

  // `path` is relative to the resource directory (or absolute). Null on failure; never throws.
  virtual SoundHandle load(const std::string& path) = 0;
  // As load, for long sounds (music): read from the file while it plays instead of decoded whole, so loading
  // is quick and holds little memory. One stream plays at a time: starting another, on any channel,
  // replaces it. A backend without streams loads it whole.
  virtual SoundHandle loadStream(const std::string& path) { return load(path); }

  // Plays `sound` on `channel`, repeated `loops` more times (-1: without end). Returns the channel, or -1
  // when nothing plays (no such channel, no sound, no device). A paused channel is unpaused by a new sound.
  virtual int play(int channel, const SoundHandle& sound, int loops) = 0;

  // 0..1, clamped. Kept for the channel whatever plays on it.
  virtual void setVolume(int channel, double volume) = 0;
  virtual double volume(int channel) const = 0;

  // Out-of-range channels are ignored: no number means "every channel" here, so a stale or failed
  // channel number can never stop everything by accident.
  virtual void pause(int channel) = 0;
  virtual void pauseAll() = 0;
  virtual void resume(int channel) = 0;
  virtual void resumeAll() = 0;
  virtual void halt(int channel) = 0;
  virtual void haltAll() = 0;

  // A sound is on the channel and has not finished (paused counts as playing).
  virtual bool isPlaying(int channel) const = 0;
  virtual bool isPaused(int channel) const = 0;
};

}  // namespace engine
