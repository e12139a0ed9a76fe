#pragma once
// The base of everything on the stage: a position (of the anchor point, in the parent's coordinates),
// rotation, scale, alpha, visibility, and touch/tap listeners.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/Geometry.h"
#include "engine/input/Touch.h"

namespace engine {

class Group;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  using TouchListener = std::function<bool(TouchEvent&)>;
  using TapListener = std::function<bool(TapEvent&)>;

  DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  virtual ~DisplayObject();

  double x = 0, y = 0;
  double rotation = 0;  // degrees, clockwise on the y-down stage
  double xScale = 1, yScale = 1;
  double alpha = 1;
  double anchorX = 0.5, anchorY = 0.5;  // ignored by groups, whose origin is their position
  bool isVisible = true;
  bool isHitTestable = false;
  std::string name;

  // Content size before scale. Setters apply where the object has a settable size (rects, images, circles).
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  virtual void setWidth(double) {}
  virtual void setHeight(double) {}

  virtual const char* typeName() const = 0;
  // type, name, geometry, alpha, flags, and what each kind adds (text, texture, children).
  virtual nlohmann::json dump() const;

  Group* parent() const { return parent_; }
  // Detaches from the parent, drops its listeners and its descendants' (breaking cycles through captured
  // pointers) and marks it and them removed: never drawn, hit or animated again (transitions on a removed
  // object end without onComplete).
  void removeSelf();
  bool isRemoved() const { return removed_; }
  void toFront();
  void toBack();

  // Local coordinates have their origin at the anchor point, before rotation and scale.
  Affine localTransform() const;    // local -> parent
  Affine contentTransform() const;  // local -> content (through every ancestor)
  Point localToContent(double lx, double ly) const;
  Point contentToLocal(double cx, double cy) const;
  Bounds contentBounds() const;

  // The object's own box in local coordinates (anchor applied); empty for groups.
  virtual Bounds localBox() const;
  // Whether a local point lies on the object: its box, a disc for circles, never for groups.
  virtual bool containsLocal(Point p) const;
  // Visible and not fully transparent, or hit-testable; never when removed.
  bool acceptsHits() const;

  int addTouchListener(TouchListener fn);
  int addTapListener(TapListener fn);
  bool removeListener(int id);
  void clearListeners();
  bool hasTouchListeners() const { return !touch_.empty(); }
  bool hasTapListeners() const { return !tap_.empty(); }
  // Calls the listeners in the order added, with event.target = this; true when one consumed the event.
  bool dispatchTouch(TouchEvent& event);
  bool dispatchTap(TapEvent& event);

 protected:
  // Called once by removeSelf, after the object was detached; groups pass it on to their children.
  virtual void onRemoved();
  nlohmann::json dumpBase() const;

 private:
  friend class Group;
  template <class Fn>
  struct Listener {
    int id;
    std::shared_ptr<Fn> fn;
  };
  void markRemoved();

  Group* parent_ = nullptr;
  bool removed_ = false;
  int nextListenerId_ = 1;
  std::vector<Listener<TouchListener>> touch_;
  std::vector<Listener<TapListener>> tap_;
};

}  // namespace engine
