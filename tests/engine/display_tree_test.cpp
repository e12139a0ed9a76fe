// The display tree: ownership and order, removal, coordinate conversion, bounds and dumps.
#include <gtest/gtest.h>

#include "engine/display/Display.h"

using namespace engine;

namespace {

// Lists children from back to front: the first is drawn lowest and toFront() moves an object to
// the end.
std::vector<std::string> order(const Group& g) {
  std::vector<std::string> out;
  for (const auto& c : g.children()) out.push_back(c->name);
  return out;
}

// A 10 x 10 rect with a name; a null parent leaves it outside the tree, owned only by the returned
// pointer.
std::shared_ptr<Rect> rect(Group* parent, const char* name) {
  auto r = newRect(parent, 0, 0, 10, 10);
  r->name = name;
  return r;
}

TEST(DisplayTree, InsertOrderFrontBackAndMoves) {
  auto root = newGroup();
  auto other = newGroup();
  auto a = rect(root.get(), "a");
  auto b = rect(root.get(), "b");
  auto c = rect(nullptr, "c");
  EXPECT_EQ(c->parent(), nullptr) << "no parent given: unparented";
  root->insert(0, c);
  EXPECT_EQ(order(*root), (std::vector<std::string>{"c", "a", "b"}));
  // An index past the end appends, so the order is c, a, b, d before a moves to the front.
  root->insert(99, rect(nullptr, "d"));
  a->toFront();
  EXPECT_EQ(order(*root), (std::vector<std::string>{"c", "b", "d", "a"}));
  a->toBack();
  EXPECT_EQ(order(*root), (std::vector<std::string>{"a", "c", "b", "d"}));
  other->insert(b);
  EXPECT_EQ(b->parent(), other.get()) << "inserting elsewhere moves the object";
  EXPECT_EQ(order(*root), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(root->child(1)->name, "c");
  EXPECT_EQ(root->child(9), nullptr);
  // An object that has left the group is reported as -1.
  EXPECT_EQ(root->indexOf(b.get()), -1);
}

TEST(DisplayTree, RefusesCyclesAndRemovedObjects) {
  auto root = newGroup();
  auto inner = newGroup(root.get());
  auto deeper = newGroup(inner.get());
  // root is an ancestor of deeper, so accepting it would make root own itself through its own
  // descendants. insert() returns false and changes nothing.
  EXPECT_FALSE(deeper->insert(root));
  EXPECT_FALSE(inner->insert(inner));
  auto gone = rect(root.get(), "gone");
  gone->removeSelf();
  // removeSelf() is final: the object cannot be put back, and the one child counted is inner.
  EXPECT_FALSE(root->insert(gone));
  EXPECT_EQ(root->numChildren(), 1u);
}

TEST(DisplayTree, RemoveSelfTakesDescendantsAndBreaksListenerCycles) {
  auto root = newGroup();
  auto grp = newGroup(root.get());
  std::weak_ptr<DisplayObject> weakChild, weakGrp = grp;
  {
    auto child = rect(grp.get(), "child");
    weakChild = child;
    // A listener that keeps its own object alive: the cycle removeSelf must break.
    child->addTapListener([child](TapEvent&) { return child->isVisible; });
    grp->addTouchListener([grp](TouchEvent&) { return grp->isVisible; });
  }
  // Called on the group only, so the child's listeners go away just because removal reaches the
  // descendants.
  grp->removeSelf();
  EXPECT_TRUE(grp->isRemoved());
  EXPECT_EQ(grp->parent(), nullptr);
  EXPECT_EQ(root->numChildren(), 0u);
  EXPECT_TRUE(weakChild.expired()) << "the child's self-capturing listener was dropped";
  // The local variable was the last owner, provided the group's own listener, which also captured
  // it, is gone.
  grp.reset();
  EXPECT_TRUE(weakGrp.expired());
}

TEST(DisplayTree, ListenerIdsAreRemovable) {
  auto r = rect(nullptr, "r");
  int calls = 0;
  const int keep = r->addTouchListener([&](TouchEvent&) { return ++calls, false; });
  // Adds 10 where the other adds 1, so a final count of 1 shows that only the kept listener ran.
  const int drop = r->addTouchListener([&](TouchEvent&) { return calls += 10, false; });
  EXPECT_NE(keep, drop);
  EXPECT_TRUE(r->removeListener(drop));
  EXPECT_FALSE(r->removeListener(drop));
  TouchEvent e;
  r->dispatchTouch(e);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.target, r.get());
}

TEST(DisplayTree, CoordinatesComposeThroughTheTree) {
  auto root = newGroup();
  auto outer = newGroup(root.get());
  outer->x = 100;
  outer->y = 50;
  outer->xScale = 2;
  outer->yScale = 2;
  auto inner = newGroup(outer.get());
  inner->x = 10;
  inner->rotation = 90;  // clockwise on screen: local +x points down
  auto r = newRect(inner.get(), 5, 0, 20, 10);
  struct Row {
    Point local, content;
  };
  // r's origin: inner (10,0) + rotated (5,0)->(0,5) = (10,5) in outer; x2 + (100,50) = (120,60).
  const Row rows[] = {{{0, 0}, {120, 60}}, {{1, 0}, {120, 62}}, {{0, 1}, {118, 60}}, {{-10, -5}, {130, 40}}};
  for (const auto& row : rows) {
    const Point c = r->localToContent(row.local.x, row.local.y);
    EXPECT_NEAR(c.x, row.content.x, 1e-9);
    EXPECT_NEAR(c.y, row.content.y, 1e-9);
    const Point back = r->contentToLocal(c.x, c.y);
    EXPECT_NEAR(back.x, row.local.x, 1e-9);
    EXPECT_NEAR(back.y, row.local.y, 1e-9);
  }
  const Bounds b = r->contentBounds();  // 20 x 10 turned upright, doubled: 20 wide, 40 tall
  EXPECT_NEAR(b.xMin, 110, 1e-9);
  EXPECT_NEAR(b.xMax, 130, 1e-9);
  EXPECT_NEAR(b.yMin, 40, 1e-9);
  EXPECT_NEAR(b.yMax, 80, 1e-9);
  // The rect is the only thing inside, so the group has the same content bounds. Its own size is
  // measured before its scale applies: 20 x 40 halves to 10 x 20.
  const Bounds gb = outer->contentBounds();
  EXPECT_NEAR(gb.xMin, 110, 1e-9);
  EXPECT_NEAR(gb.yMax, 80, 1e-9);
  EXPECT_NEAR(outer->width(), 10, 1e-9) << "a group's size is its children's extent in its own units";
  EXPECT_NEAR(outer->height(), 20, 1e-9);
}

TEST(DisplayTree, AnchorsMoveTheBoxNotThePosition) {
  struct Row {
    double ax, ay, xMin, yMin;
  };
  // The left edge is x minus anchorX times the width: anchor 1 gives 100 - 20 = 80, anchor 0.5
  // gives 90. The top edge follows the same rule with the height.
  for (const Row& row : {Row{0.5, 0.5, 90, 95}, Row{0, 0, 100, 100}, Row{1, 1, 80, 90}, Row{0, 1, 100, 90}}) {
    auto r = newRect(nullptr, 100, 100, 20, 10);
    r->anchorX = row.ax;
    r->anchorY = row.ay;
    const Bounds b = r->contentBounds();
    EXPECT_NEAR(b.xMin, row.xMin, 1e-9) << row.ax;
    EXPECT_NEAR(b.yMin, row.yMin, 1e-9) << row.ay;
    EXPECT_NEAR(b.width(), 20, 1e-9);
  }
}

TEST(DisplayTree, DumpDescribesTheTreeAndFindByNameSearchesIt) {
  auto root = newGroup();
  root->name = "root";
  auto panel = newGroup(root.get());
  panel->name = "panel";
  auto r = newRect(panel.get(), 1, 2, 433.5, 60);
  r->name = "button";
  r->alpha = 0.7;
  r->isHitTestable = true;
  // Hidden on purpose: both the dump and the search by name must still include invisible objects.
  r->isVisible = false;
  newCircle(root.get(), 0, 0, 5)->name = "dot";
  const auto j = root->dump();
  EXPECT_EQ(j["type"], "group");
  ASSERT_EQ(j["children"].size(), 2u);
  const auto& b = j["children"][0]["children"][0];
  EXPECT_EQ(b["type"], "rect");
  EXPECT_EQ(b["name"], "button");
  EXPECT_EQ(b["x"], 1);
  EXPECT_EQ(b["width"], 433.5);
  EXPECT_EQ(b["alpha"], 0.7);
  EXPECT_EQ(b["isVisible"], false);
  EXPECT_EQ(b["isHitTestable"], true);
  EXPECT_EQ(j["children"][1]["type"], "circle");
  EXPECT_EQ(root->findByName("button"), r.get());
  // The search starts with the group it is called on, not with its children.
  EXPECT_EQ(root->findByName("root"), root.get());
  EXPECT_EQ(root->findByName("nothing"), nullptr);
}

}  // namespace
