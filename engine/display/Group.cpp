/*
 * Keeps an ordered list of shared children and the raw parent pointer of each in step: whatever
 * adds, takes out or drops a child also sets its parent_. insert() takes the child out of its old
 * group through detach() before adding it, while moveToEnd() reorders without touching the parent.
 * Lookup, bounds and dumps walk the tree recursively.
 */
#include "engine/display/Group.h"

#include <algorithm>

namespace engine {

Group::~Group() {
  // Others may still hold a child, and its raw parent_ would dangle once this group is gone.
  for (auto& c : children_) c->parent_ = nullptr;
}

bool Group::insert(std::shared_ptr<DisplayObject> child) { return insert(children_.size(), std::move(child)); }

bool Group::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
  if (!child || child->isRemoved() || isRemoved()) return false;
  // Starting at this group also catches inserting it into itself; a loop in the tree would make
  // the recursive walks endless.
  for (const DisplayObject* p = this; p; p = p->parent()) {
    if (p == child.get()) return false;
  }
  if (child->parent_) child->parent_->detach(child.get());
  // Clamped after the detach, which shortens the list when the child was already here: with three
  // children, moving one to index 3 gives 2.
  index = std::min(index, children_.size());
  child->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  return true;
}

std::shared_ptr<DisplayObject> Group::detach(DisplayObject* child) {
  const int i = indexOf(child);
  if (i < 0) return nullptr;
  auto out = std::move(children_[static_cast<std::size_t>(i)]);
  children_.erase(children_.begin() + i);
  out->parent_ = nullptr;
  return out;
}

std::shared_ptr<DisplayObject> Group::child(std::size_t i) const {
  return i < children_.size() ? children_[i] : nullptr;
}

int Group::indexOf(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

DisplayObject* Group::findByName(std::string_view wanted) {
  if (name == wanted) return this;
  for (const auto& c : children_) {
    if (c->name == wanted) return c.get();
    if (auto g = dynamic_cast<Group*>(c.get())) {
      if (auto found = g->findByName(wanted)) return found;
    }
  }
  return nullptr;
}

Bounds Group::childBounds() const {
  Bounds out;
  for (const auto& c : children_) {
    const Affine m = c->localTransform();
    // A group's localBox() is empty, so its children's bounds stand in for it; an empty group adds
    // nothing.
    if (auto g = dynamic_cast<const Group*>(c.get())) {
      out.add(m.map(g->childBounds()));
    } else {
      out.add(m.map(c->localBox()));
    }
  }
  return out;
}

void Group::moveToEnd(DisplayObject* child, bool front) {
  const int i = indexOf(child);
  if (i < 0) return;
  auto keep = std::move(children_[static_cast<std::size_t>(i)]);
  children_.erase(children_.begin() + i);
  if (front) {
    children_.push_back(std::move(keep));
  } else {
    children_.insert(children_.begin(), std::move(keep));
  }
}

void Group::onRemoved() {
  // Children go with the group: marked removed, listeners dropped, references released.
  auto gone = std::move(children_);
  children_.clear();
  // children_ is already empty here, so a call back into this group cannot upset the loop.
  for (auto& c : gone) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
}

nlohmann::json Group::dump() const {
  auto j = dumpBase();
  auto& kids = j["children"] = nlohmann::json::array();
  for (const auto& c : children_) kids.push_back(c->dump());
  return j;
}

}  // namespace engine
