#pragma once
// An image that plays frame sequences of a sheet. The frame shown is worked out from the clock whenever
// it is asked for, so nothing has to tick sprites each frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/display/Image.h"

namespace engine {

struct SpriteSequence {
  std::string name{};
  int start = 1;      // 1-based frame of the sheet
  int count = 1;
  double time = 1000;  // ms for the whole sequence
  int loopCount = 0;   // 0: forever; else plays that many times and stays on the last frame
};

class Sprite : public Image {
 public:
  // `clock` gives the current time in ms (the Engine's frame time).
  Sprite(const ImageSheet& sheet, std::vector<SpriteSequence> sequences, std::function<double()> clock);

  // Chooses a sequence by name (unknown names change nothing), at its first frame, paused.
  void setSequence(const std::string& name);
  const std::string& sequence() const;
  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  // 1-based within the sequence.
  int frame() const;
  void setFrame(int frame);

  FrameRect source() const override;
  const char* typeName() const override { return "sprite"; }
  nlohmann::json dump() const override;

 private:
  int frameIndex() const;  // 0-based within the sequence
  const SpriteSequence& seq() const { return sequences_[current_]; }
  double now() const { return clock_ ? clock_() : 0; }

  ImageSheet sheet_;
  std::vector<SpriteSequence> sequences_;
  std::function<double()> clock_;
  std::size_t current_ = 0;
  bool playing_ = false;
  int pausedFrame_ = 0;
  double startMs_ = 0;
};

}  // namespace engine
