/*
 * Works out a sprite's frame from the clock instead of storing it. play() notes the start time,
 * and frameIndex() adds the steps elapsed since then to pausedFrame_, the frame it started from;
 * pause() and setFrame() write that base anew. source() turns the result into a rectangle of the
 * sheet in texture pixels.
 */
#include "engine/display/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
FrameRect baseFrame(const ImageSheet& sheet, int index) {
  if (index < 1 || static_cast<std::size_t>(index) > sheet.frames.size()) return {};
  return sheet.frames[static_cast<std::size_t>(index - 1)];
}
}  // namespace

Sprite::Sprite(const ImageSheet& sheet, std::vector<SpriteSequence> sequences, std::function<double()> clock)
    : Image(sheet.texture, {}, 0, 0),
      sheet_(sheet),
      sequences_(std::move(sequences)),
      clock_(std::move(clock)) {
  // seq() needs at least one entry, so an empty list becomes one sequence over the whole sheet,
  // looping every 1000 ms.
  if (sequences_.empty()) sequences_.push_back({"", 1, static_cast<int>(std::max<std::size_t>(1, sheet.frames.size())), 1000, 0});
  // frameIndex() divides by count and takes a remainder with it, so it must not be 0.
  for (auto& s : sequences_) s.count = std::max(1, s.count);
  const FrameRect first = baseFrame(sheet_, seq().start);
  setSize(first.w, first.h);
}

void Sprite::setSequence(const std::string& wanted) {
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name == wanted) {
      current_ = i;
      playing_ = false;
      pausedFrame_ = 0;
      return;
    }
  }
}

const std::string& Sprite::sequence() const { return seq().name; }

int Sprite::frameIndex() const {
  if (!playing_) return pausedFrame_;
  const SpriteSequence& s = seq();
  // With time 1000 and count 4 a frame lasts 250 ms: 600 ms after starting at index 0 gives index
  // 2, and with loopCount 1 index 3 holds from 1000 ms on.
  const double perFrame = s.time / s.count;
  const double elapsed = std::max(0.0, now() - startMs_);
  const long long steps = perFrame > 0 ? static_cast<long long>(std::floor(elapsed / perFrame)) : 0;
  const long long f = pausedFrame_ + steps;
  if (s.loopCount > 0 && f >= static_cast<long long>(s.count) * s.loopCount) return s.count - 1;
  return static_cast<int>(f % s.count);
}

void Sprite::play() {
  if (playing_) return;
  startMs_ = now();
  playing_ = true;
}

void Sprite::pause() {
  // Read while playing_ is still true, or the old paused frame would come back.
  pausedFrame_ = frameIndex();
  playing_ = false;
}

int Sprite::frame() const { return frameIndex() + 1; }

void Sprite::setFrame(int f) {
  pausedFrame_ = std::clamp(f, 1, seq().count) - 1;
  startMs_ = now();
}

FrameRect Sprite::source() const {
  const int sheetFrame = seq().start + frameIndex();
  FrameRect out;
  if (!sheet_.sourceRect(sheetFrame, out)) return {};
  return out;
}

nlohmann::json Sprite::dump() const {
  auto j = Image::dump();
  j["sequence"] = seq().name;
  j["sequenceFrame"] = frame();
  j["isPlaying"] = playing_;
  return j;
}

}  // namespace engine
