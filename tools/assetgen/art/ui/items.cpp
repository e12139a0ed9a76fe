// Item pictures of the market and the changing room, level emblems and achievement medals.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/painters.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

namespace {

bool has(const std::string& s, const char* t) { return s.find(t) != std::string::npos; }

// Returns the garb for a name, trying 2, 3 and 4 in turn and falling back to 1. The digit needs an
// underscore on both sides, so a name that merely ends in "_2" gets garb 1 unless one of the words
// matches.
int garbNumber(const std::string& n) {
  if (has(n, "_2_") || has(n, "BROWN")) return 2;
  if (has(n, "_3_") || has(n, "Zarad")) return 3;
  if (has(n, "_4_") || has(n, "Tree")) return 4;
  return 1;
}

enum class Item { Mitsutama, Hannya, Dragon, Lightness, Revive, ReviveDark, Shuriken, Bomb, Katana, Kusarigama, None };

// The first match wins and the search is case sensitive, which is why the items are tested in two
// spellings. The dark icon must come first: its name also contains "Revive" and would otherwise be
// taken for the plain one.
Item itemOf(const std::string& n) {
  if (has(n, "Revive_PowerIcon_2_dark")) return Item::ReviveDark;
  if (has(n, "Mitsutama") || has(n, "MITSUTAMA")) return Item::Mitsutama;
  if (has(n, "Hannya") || has(n, "HANNYA")) return Item::Hannya;
  if (has(n, "Dragon") || has(n, "DRAGON")) return Item::Dragon;
  if (has(n, "Lightness") || has(n, "LIGHTNESS")) return Item::Lightness;
  if (has(n, "Revive") || has(n, "REVIVE")) return Item::Revive;
  if (has(n, "Shuriken") || has(n, "SHURIKEN")) return Item::Shuriken;
  if (has(n, "Houroku") || has(n, "HOUROKU")) return Item::Bomb;
  if (has(n, "Katana") || has(n, "KATANA")) return Item::Katana;
  if (has(n, "Kusarigama") || has(n, "KUSARIGAMA")) return Item::Kusarigama;
  return Item::None;
}

// Draws the item filling the box.
void drawItem(cairo_t* cr, Item it, Box b) {
  const double s = std::min(b.w, b.h);
  switch (it) {
    case Item::Mitsutama:
      tomoeOrb(cr, b.cx(), b.cy(), s * 0.4);
      break;
    case Item::Hannya:
      hannyaMask(cr, b.cx(), b.cy() + b.h * 0.04, std::min(b.h * 0.8, b.w * 1.05));
      break;
    case Item::Dragon: {
      // Fits a box with sides 1.45 to 1 into the frame, limited by whichever side is short. A 100
      // by 100 box gives about 94 by 64.8, and 200 by 100 gives 136.3 by 94.
      const double w = std::min(b.w, b.h * 1.45) * 0.94, h = w / 1.45;
      dragonHead(cr, Box{b.cx() - w / 2, b.cy() - h / 2, w, h});
      break;
    }
    case Item::Lightness:
      // The angle follows the box's rising diagonal, negative because y points down, and tilts 0.1
      // radians further. In a 100 by 100 box the length is about 101.8 and the angle -0.885.
      feather(cr, b.cx(), b.cy(), std::hypot(b.w, b.h) * 0.72, -std::atan2(b.h, b.w) - 0.1);
      break;
    case Item::Revive:
      reviveHeart(cr, b.cx(), b.cy() + b.h * 0.04, std::min(b.w / 2.6, b.h / 2.1));
      break;
    case Item::ReviveDark:
      // Has the same centre and size as the plain heart, so the two pictures line up exactly and
      // only the flag differs.
      reviveHeart(cr, b.cx(), b.cy() + b.h * 0.04, std::min(b.w / 2.6, b.h / 2.1), true);
      break;
    case Item::Shuriken:
      shurikenStar(cr, b.cx(), b.cy(), s * 0.44, 0.2);
      break;
    case Item::Bomb:
      bomb(cr, b.cx() - b.w * 0.06, b.cy() + b.h * 0.12, std::min(b.w * 0.33, b.h * 0.33));
      break;
    case Item::Katana: {
      // The floor of 3 keeps the blade visible in small icons; the height takes over above about
      // 33 units.
      const double t = std::max(3.0, b.h * 0.09);
      katana(cr, b.x + b.w * 0.05, b.b() - b.h * 0.22, b.r() - b.w * 0.04, b.y + b.h * 0.2, t);
      break;
    }
    case Item::Kusarigama:
      kusarigama(cr, b);
      break;
    // An unknown name draws nothing and raises no error. With no default case, a compiler that
    // checks enum switches can warn when a new item isn't handled here.
    case Item::None:
      break;
  }
}

Rgb itemGlow(Item it) {
  switch (it) {
    case Item::Mitsutama:
    case Item::Lightness:
      return hex(0x7ad8ff);
    case Item::Hannya:
      return hex(0xff6a4a);
    case Item::Dragon:
      return hex(0x7af0a8);
    case Item::Revive:
      return hex(0xffe08a);
    default:
      return hex(0xfff2c0);
  }
}

}  // namespace

void paintGarbCard(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  garmentDisplay(cr, b.inset(b.w * 0.04, b.h * 0.04), garb(garbNumber(f.name)));
}

void paintGarbFigure(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The figure is at most twice as tall as the frame is wide, so narrow frames shrink it: 40 by
  // 100 gives 80 instead of 94.
  const double h = std::min(b.h * 0.94, b.w * 2.0);
  // The ground shadow goes down before the figure, so the feet stand on it.
  ellipse(cr, b.cx(), b.b() - b.h * 0.035, b.w * 0.34, b.h * 0.025);
  setRgb(cr, pal::ink, 0.35);
  cairo_fill(cr);
  ninja(cr, b.cx(), b.b() - b.h * 0.04, h, Pose::Stand, garb(garbNumber(f.name)));
}

void paintItemIcon(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const Item it = itemOf(f.name);
  if (has(f.name, "HighScores_Power")) {
    // A small medallion for the chart lines.
    const double r = std::min(b.w, b.h) / 2 * 0.9;
    roundButton(cr, b.cx(), b.cy(), r, hex(0x2a2a40));
    // The half side is 0.62r, which puts the box's corners about 0.88r from the centre, so the
    // item's box fits inside the round button.
    const Box in{b.cx() - r * 0.62, b.cy() - r * 0.62, r * 1.24, r * 1.24};
    // A medallion is never left empty: an unrecognised name shows the Mitsutama here, while the
    // plain icon below would stay blank.
    drawItem(cr, it == Item::None ? Item::Mitsutama : it, in);
    return;
  }
  drawItem(cr, it, b.inset(std::min(b.w, b.h) * 0.05));
}

void paintItemSelected(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const Item it = itemOf(f.name);
  const double r = std::min(b.w, b.h) / 2;
  // The equipped look: the item standing in a soft glow.
  circle(cr, b.cx(), b.cy(), r * 0.95);
  const Rgb g = itemGlow(it);
  setRadial(cr, b.cx(), b.cy(), 0, b.cx(), b.cy(), r * 0.95, {{0, g, 0.7}, {0.6, g, 0.25}, {1, g, 0.0}});
  cairo_fill(cr);
  Box in = b.inset(r * 0.16);
  // The katana gets a smaller margin and is drawn larger. With r = 50 the inset is 3 instead of 8.
  if (it == Item::Katana) in = b.inset(r * 0.06);
  drawItem(cr, it, in);
}

void paintLevelIcon(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  int level = 1;
  // The last match wins, and a name without a match keeps level 1. Only the first digit counts, so
  // "Level12" is read as level 1.
  for (int k = 1; k <= 5; ++k)
    if (has(f.name, ("Level" + std::to_string(k)).c_str())) level = k;
  levelEmblem(cr, b.inset(b.w * 0.05, b.h * 0.05), level);
}

void paintAchievementIcon(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.9;
  const double cx = b.cx(), cy = b.cy();
  int n = 1;
  for (int k = 1; k <= 5; ++k)
    if (has(f.name, ("ICON_" + std::to_string(k)).c_str())) n = k;
  const Rgb metals[] = {hex(0xc07a3a), hex(0xb8c0cc), hex(0xf2c23a), hex(0xf2c23a), hex(0x4fa83d)};
  // n stays between 1 and 5, so n - 1 always lies within the five colours. A sixth achievement
  // needs a longer loop, another colour and its own case.
  medal(cr, cx, cy, r, metals[n - 1], false);
  const double s = r * 1.2;
  Rng rng(f.name);
  switch (n) {
    case 1: {
      // Two footprints walking up.
      for (int k = 0; k < 2; ++k) {
        const double fx = cx + (k ? s * 0.14 : -s * 0.14), fy = cy + (k ? -s * 0.12 : s * 0.14);
        cairo_save(cr);
        cairo_translate(cr, fx, fy);
        // Each print has its own origin and turn, so oval and toes are placed in one local system
        // and lean outwards together.
        cairo_rotate(cr, k ? 0.2 : -0.2);
        ellipse(cr, 0, 0, s * 0.1, s * 0.17);
        setRgb(cr, pal::ink);
        cairo_fill(cr);
        // The toes are filled with the ink set for the sole, because a fill doesn't reset the
        // source colour.
        for (int t = 0; t < 2; ++t) circle(cr, (t ? s * 0.05 : -s * 0.04), -s * 0.23, s * (t ? 0.035 : 0.045));
        cairo_fill(cr);
        cairo_restore(cr);
      }
      break;
    }
    case 2: {
      // A diploma scroll tied with a red cord.
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, -0.5);
      roundRect(cr, Box{-s * 0.38, -s * 0.12, s * 0.76, s * 0.24}, s * 0.1);
      fillVerticalPreserve(cr, -s * 0.12, s * 0.12, pal::paper, pal::paperShade);
      outline(cr, std::max(1.0, s * 0.03));
      for (int k = -1; k <= 1; k += 2) {
        ellipse(cr, k * s * 0.38, 0, s * 0.06, s * 0.12);
        setRgb(cr, pal::woodLight);
        cairo_fill_preserve(cr);
        outline(cr, std::max(1.0, s * 0.025));
      }
      cairo_rectangle(cr, -s * 0.05, -s * 0.13, s * 0.1, s * 0.26);
      setRgb(cr, pal::lacquer);
      cairo_fill(cr);
      // Undoes the scroll's tilt before the star is drawn, so the star stands upright and its
      // position is measured in the frame.
      cairo_restore(cr);
      star(cr, cx + s * 0.22, cy - s * 0.25, s * 0.12, s * 0.05, 5, 0);
      setRgb(cr, pal::lacquer);
      cairo_fill(cr);
      break;
    }
    case 3: {
      // Crossed katanas under a star.
      katana(cr, cx - s * 0.4, cy + s * 0.35, cx + s * 0.38, cy - s * 0.32, s * 0.07);
      // The mirror image of the first sword about cx, painted over it.
      katana(cr, cx + s * 0.4, cy + s * 0.35, cx - s * 0.38, cy - s * 0.32, s * 0.07);
      star(cr, cx, cy - s * 0.02, s * 0.16, s * 0.07, 5, 0);
      setRgb(cr, pal::lacquer);
      cairo_fill_preserve(cr);
      outline(cr, std::max(0.8, s * 0.02));
      break;
    }
    case 4: {
      // A heap of kobans.
      koban(cr, cx - s * 0.2, cy + s * 0.12, s * 0.13, s * 0.19, -0.6);
      koban(cr, cx + s * 0.2, cy + s * 0.12, s * 0.13, s * 0.19, 0.6);
      koban(cr, cx, cy + s * 0.02, s * 0.14, s * 0.2, 0.0);
      koban(cr, cx - s * 0.08, cy - s * 0.18, s * 0.11, s * 0.16, -0.3);
      break;
    }
    // Reached only for n = 5, since the loop above can't give any other value outside the listed
    // cases.
    default: {
      // A hornet struck by a shuriken.
      hornet(cr, cx + s * 0.05, cy + s * 0.05, s * 0.62, 0.25, true);
      shurikenStar(cr, cx - s * 0.2, cy - s * 0.22, s * 0.15, 0.3);
      break;
    }
  }
  // Ribbon banner under the medal.
  const double by = cy + r * 0.72;
  polygon(cr, cx, by, r, r, {{-0.55, -0.1}, {0.55, -0.1}, {0.48, 0.1}, {-0.48, 0.1}});
  fillVerticalPreserve(cr, by - r * 0.1, by + r * 0.1, pal::lacquerLight, pal::lacquerDark);
  outline(cr, std::max(0.8, r * 0.04));
  for (int k = 0; k < n && n <= 5; ++k) {
    // Centres the row of n stars on the ribbon. For n = 4 the offsets are -1.5, -0.5, 0.5 and 1.5
    // steps of 0.17r; dividing by 2.0 keeps the half step that integer division would lose.
    star(cr, cx + (k - (n - 1) / 2.0) * r * 0.17, by, r * 0.07, r * 0.03, 5, 0);
    setRgb(cr, pal::goldLight);
    cairo_fill(cr);
  }
}

void paintPowerHolder(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.9;
  socket(cr, b.cx(), b.cy(), r, hex(0x2a1a14), hex(0x5a4030), 0.6, std::max(1.0, r * 0.1));
}

}  // namespace assetgen::ui
