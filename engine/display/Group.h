#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine {

// Children are drawn in order: the last inserted is on top. A group owns its children.
class Group : public DisplayObject {
 public:
  Group() = default;
  ~Group() override;

  // When set, children are drawn and hit only inside this box of the group's own coordinates (mapped to
  // the screen as an axis-aligned box, so a turned group clips to its bounding box). Nested clips intersect.
  std::optional<Bounds> clip{};

  // Appends (on top). An object in another group moves here. Inserting a removed object, the group itself
  // or one of its ancestors does nothing and returns false.
  bool insert(std::shared_ptr<DisplayObject> child);
  // Inserts at a 0-based draw position (clamped to the end).
  bool insert(std::size_t index, std::shared_ptr<DisplayObject> child);
  // Detaches a child without removing it (it can be inserted elsewhere); null when not a child.
  std::shared_ptr<DisplayObject> detach(DisplayObject* child);

  std::size_t numChildren() const { return children_.size(); }
  // 0-based, in draw order; null out of range.
  std::shared_ptr<DisplayObject> child(std::size_t i) const;
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  // Position in draw order, or -1.
  int indexOf(const DisplayObject* child) const;
  // Depth-first in draw order, the first match; searches the group itself too.
  DisplayObject* findByName(std::string_view name);

  // The bounds of the children in the group's own coordinates.
  Bounds childBounds() const;
  double width() const override { return childBounds().width(); }
  double height() const override { return childBounds().height(); }
  // A group has no area of its own: it is hit through its children.
  Bounds localBox() const override { return {}; }
  bool containsLocal(Point) const override { return false; }

  const char* typeName() const override { return "group"; }
  nlohmann::json dump() const override;

 protected:
  void onRemoved() override;

 private:
  friend class DisplayObject;
  void moveToEnd(DisplayObject* child, bool front);
  std::vector<std::shared_ptr<DisplayObject>> children_;
};

}  // namespace engine
