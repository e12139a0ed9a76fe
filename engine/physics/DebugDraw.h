#pragma once
// Outlines of every body, in a layer of its own on top of a group: one group per body at the body's
// position and rotation, holding the fixtures' shapes as given. Colours tell the kind and state:
// static green, kinematic blue, dynamic red (grey while asleep), inactive olive; sensors fainter.
#include <memory>
#include <vector>

namespace engine {
class Group;
}

namespace engine::physics {

class Body;

class DebugDraw {
 public:
  explicit DebugDraw(Group& parent);
  ~DebugDraw();  // removes the layer
  DebugDraw(const DebugDraw&) = delete;
  DebugDraw& operator=(const DebugDraw&) = delete;

  void update(const std::vector<std::shared_ptr<Body>>& bodies);
  Group* layer() const;

 private:
  std::weak_ptr<Group> layer_;
};

}  // namespace engine::physics
