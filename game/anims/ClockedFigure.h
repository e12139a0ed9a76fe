#pragma once
// A figure that animates itself from the frames it receives: the operations every skeletal handle shares.
// The derived handle says what a frame does and when it first subscribes.
#include <utility>

#include "anims/Figure.h"
#include "anims/FrameClock.h"
#include "engine/display/Group.h"

namespace anims {

class ClockedFigure {
 public:
  ClockedFigure(const ClockedFigure&) = delete;
  ClockedFigure& operator=(const ClockedFigure&) = delete;

  void toFront() { figure_.toFront(); }
  // Stops the frame updates for good; the groups stay in their parent and go with it.
  void destroy() { clock_.close(); }
  // Each does nothing when already in that state.
  void subscribe() { clock_.subscribe(); }
  void unSubscribe() { clock_.unsubscribe(); }
  bool subscribed() const { return clock_.subscribed(); }
  Figure& figure() { return figure_; }

 protected:
  ClockedFigure(const FigureOptions& options, engine::Group& parent, FrameClock::Step onFrame)
      : figure_(options, parent), clock_(std::move(onFrame)) {}
  ~ClockedFigure() = default;

  Figure figure_;
  FrameClock clock_;
};

}  // namespace anims
