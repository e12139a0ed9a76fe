// Every screen and popup at the window shapes players have, from 4:3 to 21:9: what it shows lies inside the
// part of the stage the window shows, and its texts do not sit on one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/net/ScriptedTransport.h"
#include "globals.h"
#include "harness/Harness.h"
#include "scenes/open.h"
#include "scenes/registry.h"
#include "screen_modules.h"
#include "scripts/localStorage.h"

namespace {

namespace store = scripts::localStorage;

struct WindowSize {
  int w, h;
};

std::string sizeName(const WindowSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// The width of a text on one line, unwrapped.
double oneLineWidth(const engine::Text& t) {
  engine::TextOptions o;
  o.text = t.text();
  o.font = t.font();
  o.fontSize = t.fontSize();
  return engine::current().display().newText(nullptr, o)->width();
}

// The part of an object that can be drawn: its bounds cut by the clips of its groups (scroll views). A
// wrapped text that takes one line covers only that line's width of its wrap box, where its alignment puts it.
engine::Bounds drawnBounds(const engine::DisplayObject& o) {
  engine::Bounds b = o.contentBounds();
  if (auto* t = dynamic_cast<const engine::Text*>(&o); t && t->wrapWidth() > 0) {
    const double w = oneLineWidth(*t);
    if (w < t->wrapWidth()) {
      const engine::Bounds box = t->localBox();
      const double left = t->align() == engine::TextAlign::left    ? box.xMin
                          : t->align() == engine::TextAlign::right ? box.xMax - w
                                                                   : (box.xMin + box.xMax - w) / 2;
      b = {};
      b.add(t->localToContent(left, box.yMin));
      b.add(t->localToContent(left + w, box.yMax));
    }
  }
  for (const engine::DisplayObject* p = o.parent(); p; p = p->parent()) {
    const auto* g = dynamic_cast<const engine::Group*>(p);
    if (!g || !g->clip) continue;
    engine::Bounds c;
    c.add(g->localToContent(g->clip->xMin, g->clip->yMin));
    c.add(g->localToContent(g->clip->xMax, g->clip->yMax));
    b = b.intersection(c);
  }
  return b;
}

std::string describe(const engine::DisplayObject& o, const engine::Bounds& b) {
  std::string s = o.name.empty() ? std::string(o.typeName()) : o.name;
  if (auto* t = dynamic_cast<const engine::Text*>(&o)) s += " \"" + t->text() + "\"";
  return s + " [" + std::to_string(int(b.xMin)) + ".." + std::to_string(int(b.xMax)) + " x " +
         std::to_string(int(b.yMin)) + ".." + std::to_string(int(b.yMax)) + "]";
}

void walk(engine::DisplayObject& o, const std::function<void(engine::DisplayObject&)>& fn) {
  fn(o);
  if (auto* g = dynamic_cast<engine::Group*>(&o)) {
    for (const auto& c : g->children()) walk(*c, fn);
  }
}

bool covers(const engine::Bounds& outer, const engine::Bounds& inner) {
  return outer.xMin <= inner.xMin && outer.yMin <= inner.yMin && outer.xMax >= inner.xMax && outer.yMax >= inner.yMax;
}

// What a player can see of a screen's view: the drawn texts, and for a popup its pictures too (a screen's
// backdrop is painted larger than the band on purpose). Objects wholly off the stage are pages waiting
// there, and a text wholly under a picture drawn above it (a button that stands on another) is not seen.
struct Seen {
  engine::DisplayObject* object;
  engine::Bounds bounds;
  bool text;
};

std::vector<Seen> seenIn(engine::DisplayObject& root, bool popup) {
  const engine::Bounds stage{0, 0, 1024, 768};
  std::vector<Seen> drawn;  // in draw order
  walk(root, [&](engine::DisplayObject& o) {
    const bool text = dynamic_cast<engine::Text*>(&o) != nullptr;
    if (!text && !dynamic_cast<engine::Image*>(&o)) return;
    if (!harness::effectivelyVisible(o)) return;
    const engine::Bounds b = drawnBounds(o);
    if (b.empty() || b.intersection(stage).empty()) return;
    drawn.push_back({&o, b, text});
  });
  std::vector<Seen> out;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (!drawn[i].text && !popup) continue;
    const bool hidden = drawn[i].text && std::any_of(drawn.begin() + i + 1, drawn.end(), [&](const Seen& above) {
                          return !above.text && above.object->alpha >= 1 && covers(above.bounds, drawn[i].bounds);
                        });
    if (!hidden) out.push_back(drawn[i]);
  }
  return out;
}

void expectFits(harness::Harness& h, const std::string& module) {
  SCOPED_TRACE(module);
  const bool popup = !module.starts_with("scenes/");
  auto* root = h.find(module);
  ASSERT_NE(root, nullptr) << "not on screen";
  constexpr double kSlack = 1;  // rounding of text boxes
  const std::vector<Seen> seen = seenIn(*root, popup);
  for (const Seen& s : seen) {
    const auto& b = s.bounds;
    EXPECT_TRUE(b.xMin >= -kSlack && b.xMax <= 1024 + kSlack && b.yMin >= G_displayTop - kSlack &&
                b.yMax <= G_displayBottom + kSlack)
        << describe(*s.object, b) << " leaves the band " << G_displayTop << ".." << G_displayBottom;
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      if (!seen[i].text) continue;
      // A picture drawn over part of a text hides that part (the wrapped line of a longer language).
      if (!seen[j].text) {
        const engine::Bounds o = seen[i].bounds.intersection(seen[j].bounds);
        EXPECT_FALSE(seen[j].object->alpha >= 1 && o.width() > kSlack && o.height() > 4 * kSlack)
            << describe(*seen[i].object, seen[i].bounds) << " lies partly under "
            << describe(*seen[j].object, seen[j].bounds);
        continue;
      }
      // Text boxes hold the font's line gap: a few units of it may touch the next line.
      constexpr double kLineGap = 4;
      const engine::Bounds o = seen[i].bounds.intersection(seen[j].bounds);
      EXPECT_FALSE(o.width() > kLineGap && o.height() > kLineGap)
          << describe(*seen[i].object, seen[i].bounds) << " on " << describe(*seen[j].object, seen[j].bounds);
    }
  }
}

bool overlaps(const engine::DisplayObject& a, const engine::DisplayObject& b) {
  const engine::Bounds o = drawnBounds(a).intersection(drawnBounds(b));
  return o.width() > 0 && o.height() > 0;
}

struct ScreenFit : ::testing::TestWithParam<WindowSize> {
  harness::Harness h{options()};
  engine::net::ScriptedTransport* net = nullptr;
  static harness::HarnessOptions options() {
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    o.width = GetParam().w;
    o.height = GetParam().h;
    return o;
  }
  ScreenFit() {
    // No network but for the balance the bank shows.
    auto t = std::make_unique<engine::net::ScriptedTransport>();
    t->reply("POST", "/1/functions/getMyGold", engine::net::HttpResponse{200, {}, R"({"result":200})", false, ""});
    net = t.get();
    h.engine().http().setTransport(std::move(t));
  }
};

TEST_P(ScreenFit, EveryScreenAndPopupStaysInTheBandWithItsTextsApart) {
  h.frame();
  ASSERT_EQ(h.engine().scenes()->shownSceneName(), scenes::kSplash);
  expectFits(h, scenes::kSplash);
  h.wait(800);  // on to account creation
  // The splash was looked at before it routed. A profile that has seen its welcome and the market's tutorial, so that each screen shows alone.
  store::write(store::Keys.user, "Hanzo");
  store::write(store::Keys.welcomeshown, true);
  store::write(store::Keys.instructions2Shown, true);
  for (const char* module : qvtest::kOpenableModules) {
    ASSERT_TRUE(scenes::openModule(module)) << module;
    h.wait(1500);
    expectFits(h, module);
  }
  // The jump tutorial's second page.
  ASSERT_TRUE(scenes::openModule(scenes::kInstructions1Popup));
  h.wait(1500);
  ASSERT_TRUE(h.tapName("instructionsNext"));
  h.wait(800);
  SCOPED_TRACE("its second page");
  expectFits(h, scenes::kInstructions1Popup);
}

// The account screen while it waits for the backend, and under a popup: the spinner keeps off the
// buttons, and the field steps aside whole (its frame with it) while a popup is open.
TEST_P(ScreenFit, TheAccountScreenKeepsItsSpinnerOffTheButtonsAndItsFieldUnderPopups) {
  h.wait(800);
  ASSERT_EQ(h.engine().scenes()->shownSceneName(), scenes::kCreateUser);
  ASSERT_NE(h.find("kirvoTextField"), nullptr);
  ASSERT_TRUE(h.tapName("createUserSubmit"));  // no name: the message popup
  h.wait(300);
  ASSERT_EQ(h.engine().scenes()->overlayName(), scenes::kPopup);
  EXPECT_EQ(h.find("kirvoTextField"), nullptr);
  EXPECT_EQ(h.find("textFieldBackground"), nullptr);
  h.wait(2500);  // it closes by itself
  ASSERT_EQ(h.engine().scenes()->overlayName(), "");
  EXPECT_NE(h.find("textFieldBackground"), nullptr);

  net->hold(true);  // the sign-up's answer keeps the screen waiting
  ASSERT_TRUE(h.tapName("createUserRandom"));
  ASSERT_TRUE(h.tapName("createUserSubmit"));
  h.wait(700);
  auto* spinner = h.find("spinner");
  ASSERT_NE(spinner, nullptr) << "the sign-up is out";
  for (const char* button : {"createUserRandom", "createUserSubmit", "createUserTitle", "createUserRestore"}) {
    auto* b = h.find(button);
    ASSERT_NE(b, nullptr) << button;
    EXPECT_FALSE(overlaps(*spinner, *b)) << button;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFit,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1024, 768}, WindowSize{1280, 720},
                                           WindowSize{1920, 1080}, WindowSize{2560, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& p) { return "w" + sizeName(p.param); });

}  // namespace
