/*
 * Takes the place of a sound device by keeping a log of calls and a table of channel states.
 * Operations log themselves through record() before they touch the table, so a refused request
 * still appears in the log. Queries read the table and log nothing. Slot 0 of the table is unused,
 * so that channel numbers serve directly as indexes.
 */
#include "engine/audio/RecordingBackend.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {

class RecordedSound final : public Sound {
 public:
  explicit RecordedSound(std::string path) : path_(std::move(path)) {}
  const std::string& path() const override { return path_; }

 private:
  std::string path_;
};

// Returned by reference for invalid channel numbers, so it has static lifetime.
const RecordingBackend::Channel kNoChannel{};

}  // namespace

RecordingBackend::RecordingBackend(std::function<double()> clockMs) : clock_(std::move(clockMs)) {
  if (!clock_) {
    // The current engine is looked up at each call, so the backend may be built before an engine
    // exists.
    clock_ = [] { return hasCurrent() ? ticksToMs(current().timers().frameTime()) : 0.0; };
  }
}

// The returned reference points into calls_ and holds just until the next record() or
// clearCalls().
RecordingBackend::Call& RecordingBackend::record(Op op, int channel) {
  Call c;
  c.op = op;
  c.channel = channel;
  c.timeMs = clock_();
  calls_.push_back(std::move(c));
  return calls_.back();
}

std::vector<RecordingBackend::Call> RecordingBackend::callsOf(Op op) const {
  std::vector<Call> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out), [op](const Call& c) { return c.op == op; });
  return out;
}

const RecordingBackend::Channel& RecordingBackend::channel(int ch) const {
  return valid(ch) ? channels_[static_cast<std::size_t>(ch)] : kNoChannel;
}

std::string RecordingBackend::playing(int ch) const {
  const auto& c = channel(ch);
  return c.sound ? c.sound->path() : std::string();
}

// Logs nothing itself, so a sound that a test ends leaves no Halt. Volume, loops and starts keep
// their values.
void RecordingBackend::finish(int ch) {
  if (!valid(ch)) return;
  auto& c = channels_[static_cast<std::size_t>(ch)];
  c.sound = nullptr;
  c.paused = false;
}

void RecordingBackend::allocateChannels(int count) {
  record(Op::Allocate, count);
  // A count of 3 makes 4 slots, of which 1 to 3 are valid.
  if (count >= 0) channels_.resize(static_cast<std::size_t>(count) + 1);
  reserved_ = std::min(reserved_, count);
}

void RecordingBackend::reserveChannels(int count) {
  record(Op::Reserve, count);
  if (count > channelCount()) channels_.resize(static_cast<std::size_t>(count) + 1);
  reserved_ = std::max(0, count);
}

SoundHandle RecordingBackend::load(const std::string& path) {
  Call& c = record(Op::Load, 0);
  c.path = path;
  if (path.empty() || failing_.count(path)) {
    c.ok = false;
    return nullptr;
  }
  return std::make_shared<RecordedSound>(path);
}

int RecordingBackend::play(int ch, const SoundHandle& sound, int loops) {
  Call& c = record(Op::Play, ch);
  c.path = sound ? sound->path() : std::string();
  c.loops = loops;
  c.ok = valid(ch) && sound != nullptr;
  if (!c.ok) return -1;
  auto& state = channels_[static_cast<std::size_t>(ch)];
  state.sound = sound;  // replaces whatever played there
  state.loops = loops;
  state.paused = false;
  ++state.starts;
  return ch;
}

void RecordingBackend::setVolume(int ch, double volume) {
  // Asked for 1.5, the log keeps 1.5 while the channel holds 1.
  record(Op::Volume, ch).volume = volume;
  if (valid(ch)) channels_[static_cast<std::size_t>(ch)].volume = std::clamp(volume, 0.0, 1.0);
}

void RecordingBackend::pause(int ch) {
  record(Op::Pause, ch);
  if (isPlaying(ch)) channels_[static_cast<std::size_t>(ch)].paused = true;
}

void RecordingBackend::pauseAll() {
  record(Op::PauseAll, 0);
  // Also clears the flag on channels without a sound; slot 0 stays empty because play() refuses
  // it.
  for (auto& c : channels_) c.paused = c.sound != nullptr;
}

void RecordingBackend::resume(int ch) {
  record(Op::Resume, ch);
  if (valid(ch)) channels_[static_cast<std::size_t>(ch)].paused = false;
}

void RecordingBackend::resumeAll() {
  record(Op::ResumeAll, 0);
  for (auto& c : channels_) c.paused = false;
}

void RecordingBackend::halt(int ch) {
  record(Op::Halt, ch);
  finish(ch);
}

void RecordingBackend::haltAll() {
  record(Op::HaltAll, 0);
  for (int ch = 1; ch <= channelCount(); ++ch) finish(ch);
}

}  // namespace engine
