// Every screen and popup, opened as --open opens it, in every language the game ships: each visible text
// has its glyphs in its face, stays on the stage, fits the picture it stands on (a button, a panel, a
// card) and does not run into another text. Long translations are what break screens, so this looks at
// the screens in each language rather than at the English ones alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/net/ScriptedTransport.h"
#include "harness/Harness.h"
#include "scenes/open.h"
#include "scenes/registry.h"
#include "screen_modules.h"
#include "scripts/localStorage.h"

namespace {

using engine::Bounds;

constexpr const char* kLanguages[] = {"en", "sv", "es", "ru", "pt", "zh-hans", "zh-hant"};

// Slack for anti-aliased edges and rounding, in stage units.
constexpr double kSlack = 2;
// The border of a panel's frame, which texts keep clear of.
constexpr double kFrame = 20;

bool inside(const Bounds& inner, const Bounds& outer, double slack = kSlack) {
  return inner.xMin >= outer.xMin - slack && inner.xMax <= outer.xMax + slack && inner.yMin >= outer.yMin - slack &&
         inner.yMax <= outer.yMax + slack;
}

std::string describe(const Bounds& b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.0f..%.0f x %.0f..%.0f]", b.xMin, b.xMax, b.yMin, b.yMax);
  return buf;
}

struct Shown {
  const engine::DisplayObject* object;
  Bounds box;
  Bounds clip;                 // of the scroll area or other clipping group it sits in; the whole plane when none
  const engine::DisplayObject* layer;  // the scene or overlay it belongs to
  std::size_t order;           // in drawing order
};

struct Screen {
  std::vector<Shown> texts, pictures;
  std::size_t drawn = 0;
};

bool shows(const engine::DisplayObject& o) { return o.isVisible && o.alpha > 0 && !o.isRemoved(); }

// Visible texts and pictures in draw order. A nine-slice panel counts as one picture, not nine.
void collect(const engine::DisplayObject& o, Bounds clip, const engine::DisplayObject* layer, Screen& out,
             bool piece = false) {
  if (!shows(o)) return;
  if (const auto* t = dynamic_cast<const engine::Text*>(&o)) {
    if (!t->text().empty()) out.texts.push_back({&o, o.contentBounds(), clip, layer, out.drawn});
    ++out.drawn;
    return;
  }
  if (dynamic_cast<const engine::Image*>(&o)) {
    if (!piece) out.pictures.push_back({&o, o.contentBounds(), clip, layer, out.drawn});
    ++out.drawn;
    return;
  }
  const auto* g = dynamic_cast<const engine::Group*>(&o);
  if (!g) return;
  if (g->clip) {
    Bounds c;
    for (double x : {g->clip->xMin, g->clip->xMax}) {
      for (double y : {g->clip->yMin, g->clip->yMax}) c.add(g->localToContent(x, y));
    }
    clip = clip.intersection(c);
  }
  Bounds panel;
  int pieces = 0;
  for (const auto& c : g->children()) {
    if (dynamic_cast<const engine::Image*>(c.get()) && shows(*c)) {
      panel.add(c->contentBounds());
      ++pieces;
    }
  }
  const bool nineSlice = pieces == 9 && g->numChildren() == 9;
  if (nineSlice) out.pictures.push_back({&o, panel, clip, layer, out.drawn});
  for (const auto& c : g->children()) collect(*c, clip, layer ? layer : c.get(), out, nineSlice);
}

Screen screenOf(harness::Harness& h) {
  Screen s;
  collect(h.engine().stage(), Bounds{-1e9, -1e9, 1e9, 1e9}, nullptr, s);
  return s;
}

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Everything wrong with the texts of the screen on show, one line each.
std::vector<std::string> faults(harness::Harness& h) {
  std::vector<std::string> out;
  const Screen s = screenOf(h);
  const Bounds stage{0, 0, 1024, 768};
  auto& fonts = h.engine().display().fonts();
  std::vector<const Shown*> checked;
  for (const Shown& t : s.texts) {
    const auto& text = static_cast<const engine::Text&>(*t.object);
    const std::string what = "\"" + text.text() + "\" (" + text.name + ") " + describe(t.box);
    // Off the stage altogether or outside its scroll window: a page or a card the player has not
    // brought in yet.
    if (!t.box.intersects(stage) || !inside(t.box, t.clip, 0)) continue;
    // Under a picture drawn over it (a button's other label beneath the button on top).
    const bool covered = std::any_of(s.pictures.begin(), s.pictures.end(), [&](const Shown& p) {
      return p.order > t.order && p.layer == t.layer && inside(t.box, p.box, 0);
    });
    if (covered) continue;
    if (const auto missing = fonts.missingGlyphs(text.font(), text.text()); !missing.empty()) {
      std::string chars;
      for (char32_t c : missing) chars += utf8(c);
      out.push_back(what + ": no glyph for " + chars);
    }
    checked.push_back(&t);
    // Part of it hidden under a picture drawn over it (the line a translation adds, under the next picture).
    for (const Shown& p : s.pictures) {
      if (p.order < t.order || p.layer != t.layer) continue;
      Bounds ink = t.box;
      ink.yMin += 0.2 * text.fontSize();
      ink.yMax -= 0.2 * text.fontSize();
      const Bounds under = ink.intersection(p.box);
      if (under.width() > kSlack && under.height() > kSlack) {
        out.push_back(what + ": partly under " + p.object->name + " " + describe(p.box));
        break;
      }
    }
    if (!inside(t.box, stage)) out.push_back(what + ": off the edge of the stage");
    // What the text is written on: the smallest picture of its own screen beneath its centre.
    const engine::Point centre{(t.box.xMin + t.box.xMax) / 2, (t.box.yMin + t.box.yMax) / 2};
    const Shown* on = nullptr;
    for (const Shown& p : s.pictures) {
      if (p.order > t.order || p.layer != t.layer || !p.box.contains(centre)) continue;
      if (!on || p.box.width() * p.box.height() < on->box.width() * on->box.height()) on = &p;
    }
    // A line's box reaches above the capitals and below the baseline by about a fifth of the size.
    Bounds ink = t.box;
    ink.yMin += 0.2 * text.fontSize();
    ink.yMax -= 0.2 * text.fontSize();
    // A panel's frame is part of its picture: a text on a panel keeps off the border.
    Bounds room = on ? on->box : Bounds{};
    if (on && room.width() >= 300 && room.height() >= 200) {
      room.xMin += kFrame;
      room.xMax -= kFrame;
    }
    if (on && !inside(ink, room)) {
      out.push_back(what + ": runs past " + on->object->name + " " + describe(on->box));
    }
  }
  // A line's box holds the face's ascent and descent, which glyphs rarely fill, so neighbouring lines may
  // share a little of their height.
  auto textOf = [](const Shown* t) -> const engine::Text& { return static_cast<const engine::Text&>(*t->object); };
  for (std::size_t i = 0; i < checked.size(); ++i) {
    for (std::size_t j = i + 1; j < checked.size(); ++j) {
      const Bounds both = checked[i]->box.intersection(checked[j]->box);
      const double line = std::min(textOf(checked[i]).fontSize(), textOf(checked[j]).fontSize());
      if (both.width() > kSlack && both.height() > 0.4 * line) {
        out.push_back("\"" + textOf(checked[i]).text() + "\" " + describe(checked[i]->box) + " overlaps \"" +
                      textOf(checked[j]).text() + "\" " + describe(checked[j]->box));
      }
    }
  }
  return out;
}

// A profile with a name, a balance and an unlocked achievement, so that the screens show what a player
// who has played a little sees.
void storeProfile() {
  namespace store = scripts::localStorage;
  store::write(store::Keys.user, "Hanzo");
  store::write(store::Keys.welcomeshown, true);
  store::write(store::Keys.instructions2Shown, true);
  store::write(store::Keys.gold, 12500);
}

TEST(ScreenTexts, EveryScreenInEveryLanguageDrawsItsTextsWholeApartAndInTheirFaces) {
  for (const char* language : kLanguages) {
    for (const char* module : qvtest::kOpenableModules) {
      SCOPED_TRACE(std::string(module) + " in " + language);
      harness::HarnessOptions o;
      o.resources = QV_TEST_RES_DIR;
      o.locale = language;
      harness::Harness h(o);
      // Requests stay unanswered, so no connectivity popup takes a screen's place while it is looked at.
      auto net = std::make_unique<engine::net::ScriptedTransport>();
      net->hold(true);
      h.engine().http().setTransport(std::move(net));
      h.wait(800);
      storeProfile();
      ASSERT_TRUE(scenes::openModule(module));
      h.wait(2500);
      const auto* scenes = h.engine().scenes();
      const std::string on = std::string(module).starts_with("scenes/") ? scenes->shownSceneName() : scenes->overlayName();
      EXPECT_EQ(on, module);
      for (const auto& f : faults(h)) ADD_FAILURE() << f;
    }
  }
}

}  // namespace
