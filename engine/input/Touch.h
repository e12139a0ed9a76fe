#pragma once
// Touches and taps in content coordinates, and their dispatch through the display tree.
#include <SDL.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class DisplayObject;
class Group;
class Viewport;

struct TouchEvent {
  enum Phase { began, moved, ended, cancelled };
  int id = 0;
  Phase phase = began;
  double x = 0, y = 0;
  double xStart = 0, yStart = 0;
  DisplayObject* target = nullptr;  // the object whose listener is being called
  double timeMs = 0;
};

struct TapEvent {
  double x = 0, y = 0;
  int numTaps = 1;
  DisplayObject* target = nullptr;
  double timeMs = 0;
};

// Delivers touches to the objects under them, topmost first. Touches are queued by inject() (or by
// handleSdlEvent) and delivered when the frame's input phase calls dispatchQueued().
//
// Hit-testing: an object is hit when the point lies on its box (its disc for circles); objects that are
// invisible or at alpha 0 are skipped unless isHitTestable; a group is entered only when it is visible (and
// not at alpha 0) or hit-testable, and a group counts as hit, after its hit children, when one of them is.
// A group with a clip box is entered only for points inside that box.
// The first listener returning true consumes the event; otherwise it goes on to the next object beneath.
//
// A touch focused on an object (setFocus) sends all its later phases to that object alone. A tap is a touch
// that ends within tapMaxDistance of where it began and within tapMaxDurationMs; it is hit-tested at the
// release point and given to tap listeners after the touch's "ended". When the object that took the "ended"
// was removed, hidden or made transparent by it, the touch yields no tap.
class InputDispatcher {
 public:
  explicit InputDispatcher(std::shared_ptr<Group> root);

  void setRoot(std::shared_ptr<Group> root);
  const std::shared_ptr<Group>& root() const { return root_; }

  void inject(int id, TouchEvent::Phase phase, double x, double y, double timeMs);
  void dispatchQueued();
  std::size_t queued() const { return queue_.size(); }

  // Later phases of touch `touchId` go to obj only; nullptr releases. A removed object loses its focus.
  void setFocus(DisplayObject* obj, int touchId);
  DisplayObject* focus(int touchId) const;

  // Converts SDL mouse and finger events into queued touches: the mouse is touch 0, each finger gets its
  // own id from 1 up. `windowViewport` maps window coordinates (those of SDL's events) to content.
  // Returns true when the event was one of those.
  bool handleSdlEvent(const SDL_Event& event, const Viewport& windowViewport, double nowMs);

  // Every object under the point, topmost first, as delivery would visit them.
  std::vector<DisplayObject*> hitTest(double x, double y) const;

  double tapMaxDistance = 10;
  double tapMaxDurationMs = 500;
  // A second tap this close in time and space to the previous one counts up numTaps.
  double multiTapIntervalMs = 350;

 private:
  struct Pending {
    int id;
    TouchEvent::Phase phase;
    double x, y, timeMs;
  };
  struct Active {
    double xStart, yStart, startMs;
  };
  void deliver(const Pending& p);
  void deliverTap(double x, double y, double timeMs);

  std::shared_ptr<Group> root_;
  std::deque<Pending> queue_;
  std::map<int, Active> active_;
  std::map<int, std::weak_ptr<DisplayObject>> focus_;
  std::map<SDL_FingerID, int> fingerIds_;
  bool mouseDown_ = false;
  double lastTapX_ = 0, lastTapY_ = 0, lastTapMs_ = -1e18;
  int lastTapCount_ = 0;
};

}  // namespace engine
