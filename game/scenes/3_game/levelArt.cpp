/*
 * Builds the picture layers of one level and moves them while the run goes on. The constructor
 * makes the images through the caller's maker, puts them into the view and ends with resetPlaces,
 * which gives them their start positions. From then on the scroll methods shift the layers left
 * and bring back those that have passed a left bound. A pointer stays null where the level has no
 * such layer or its image could not be made, so the code tests a layer before touching it.
 */
#include "scenes/3_game/levelArt.h"

#include <algorithm>
#include <string>

#include "scenes/3_game/runState.h"

namespace scenes::game {

namespace {

struct Layer {
  double w, h, x, y;
};

std::string levelSheet(int level) { return "Level" + std::to_string(level); }

}  // namespace

// The views point at string literals, so they stay valid after the return; a name built at run
// time, as levelSheet does, would dangle here.
std::vector<std::string_view> LevelArt::sheets(int level) {
  switch (level) {
    case 1: return {"Game", "Level1"};
    case 2: return {"Game", "Level2"};
    case 3: return {"Game", "Level3"};
    case 4: return {"Game", "Level4"};
    default: return {"Game", "Level4", "Level5"};
  }
}

LevelArt::LevelArt(int level, engine::Group& view, const ImageMaker& image) : level_(level) {
  // Makes one layer and inserts it at once, so the order of the calls below is the stacking order.
  // A null image is passed back without being inserted, and the member it is stored in stays null.
  auto put = [&](std::string_view sheet, std::string_view format, std::string_view frame, double w, double h,
                 const char* name) {
    ImagePtr img = image(sheet, format, frame, w, h);
    if (!img) return img;
    img->name = name;
    img->y = 384;
    view.insert(img);
    return img;
  };
  const std::string sheet = levelSheet(level);
  static constexpr const char* bgNames[] = {"background_1", "background_2", "background_3", "background_4"};
  if (level <= 4) {
    // For level 2 the frames are level_2_1 to level_2_3. The joined names are temporaries that
    // live only until put returns, so the image maker must not keep the view it gets.
    const std::string p = "level_" + std::to_string(level) + "_";
    background[0] = put(sheet, "RGB888", p + "1", 1024, 768, bgNames[0]);
    background[1] = put(sheet, "RGB888", p + "2", 1024, 768, bgNames[1]);
    background[2] = put(sheet, "RGB888", p + "3", 368, 768, bgNames[2]);
    if (level == 4) background[3] = put(sheet, "RGB888", "Level4_Opening_BambooForest", 600, 768, bgNames[3]);
    if (level == 2) {
      backgroundAdd = put(sheet, "RGBA8888", "qz_Level3_bgElement1_Ruins", 375, 300, "background_add");
      clouds[0] = put(sheet, "RGBA8888", "qz_Level3_bgCloud1_Ruins", 720, 274, "background_clouds_1");
      clouds[1] = put(sheet, "RGBA8888", "qz_Level3_bgCloud2_Ruins", 770, 260, "background_clouds_2");
      clouds[2] = put(sheet, "RGBA8888", "qz_Level3_bgCloud3_Ruins", 936, 566, "background_clouds_3");
    }
  } else {
    // Level 5 alternates a wide and a narrow strip. The same frames and widths serve day, dusk and
    // night, so the three sets cover each other exactly when they share x.
    static constexpr const char* frames[] = {"level_5_1", "level_5_2", "level_5_1", "level_5_2"};
    static constexpr double widths[] = {1024, 300, 1024, 300};
    static constexpr const char* duskNames[] = {"background_1_DUSK", "background_2_DUSK", "background_3_DUSK",
                                                "background_4_DUSK"};
    static constexpr const char* nightNames[] = {"background_1_NIGHT", "background_2_NIGHT", "background_3_NIGHT",
                                                 "background_4_NIGHT"};
    for (int i = 0; i < 4; ++i) background[i] = put("Level5", "RGB888", frames[i], widths[i], 768, bgNames[i]);
    for (int i = 0; i < 4; ++i)
      dusk[i] = put("Level5", "RGB888", std::string(frames[i]) + "_DUSK", widths[i], 768, duskNames[i]);
    for (int i = 0; i < 4; ++i)
      night[i] = put("Level5", "RGB888", std::string(frames[i]) + "_NIGHT", widths[i], 768, nightNames[i]);
    // Dusk and night lie over the day strips and start fully transparent; dayClockStep fades them
    // in and out.
    for (auto& l : dusk)
      if (l) l->alpha = 0;
    for (auto& l : night)
      if (l) l->alpha = 0;
    moonNight = put("Level5", "RGBA8888", "Quorvel_LEVEL_5_Moon_NIGHT", 315, 315, "background_moon_NIGHT");
    moonDusk = put("Level5", "RGBA8888", "Quorvel_LEVEL_5_Moon_DUSK", 315, 315, "background_moon_DUSK");
    if (moonNight) moonNight->alpha = 0;
    if (moonDusk) moonDusk->alpha = 0;
    clouds[0] = put("Level5", "RGBA8888", "Clouds_1", 1024, 408, "background_clouds_1");
    clouds[1] = put("Level5", "RGBA8888", "Clouds_2", 1024, 408, "background_clouds_2");
    cloudsDuskNight[0] =
        put("Level5", "RGBA8888", "Clouds_DUSK_and_NIGHT_1", 1024, 408, "background_clouds_1_DUSKNIGHT");
    cloudsDuskNight[1] =
        put("Level5", "RGBA8888", "Clouds_DUSK_and_NIGHT_2", 1024, 408, "background_clouds_2_DUSKNIGHT");
  }
  static constexpr const char* fgNames[] = {"foreground_1_1", "foreground_1_2", "foreground_1_3", "foreground_1_4"};
  switch (level) {
    case 1:
      foreground[0] = put(sheet, "RGBA8888", "foreground_1", 2048, 450, fgNames[0]);
      foreground[1] = put(sheet, "RGBA8888", "foreground_2", 368, 450, fgNames[1]);
      foreground[2] = put(sheet, "RGBA8888", "foreground_1", 2048, 450, fgNames[2]);
      foreground[3] = put(sheet, "RGBA8888", "foreground_2", 368, 450, fgNames[3]);
      break;
    case 2:
      foreground[0] = put(sheet, "RGBA8888", "foreground1", 563, 409, fgNames[0]);
      foreground[1] = put(sheet, "RGBA8888", "foreground2", 373, 320, fgNames[1]);
      foreground[2] = put(sheet, "RGBA8888", "foreground3", 420, 212, fgNames[2]);
      break;
    case 3:
      foreground[0] = put(sheet, "RGBA8888", "foreground1", 693, 423, fgNames[0]);
      foreground[1] = put(sheet, "RGBA8888", "foreground2", 1334, 588, fgNames[1]);
      foreground[2] = put(sheet, "RGBA8888", "foreground3", 1125, 538, fgNames[2]);
      break;
    case 4:
      foreground[0] = put(sheet, "RGBA8888", "foreground1", 400, 280, fgNames[0]);
      foreground[1] = put(sheet, "RGBA8888", "foreground2", 722, 280, fgNames[1]);
      foreground[2] = put(sheet, "RGBA8888", "foreground3", 420, 110, fgNames[2]);
      break;
    default: break;
  }
  // Must come last: it places only layers that exist by now, and put has given them a y but no x.
  resetPlaces();
}

// Sets y as well as x, which also undoes the vertical shift that cameraForegrounds has added up.
void LevelArt::resetPlaces() {
  auto at = [](const ImagePtr& img, double x, double y) {
    if (!img) return;
    img->x = x;
    img->y = y;
  };
  if (level_ <= 4) {
    // Neighbours overlap by one pixel so that no seam shows: two 1024 strips stand 1023 apart,
    // 1024 and 368 stand 512 + 184 - 1 = 695 apart, and 368 and 600 stand 184 + 300 - 1 = 483
    // apart. The offsets in scrollBackgrounds repeat these numbers, so change both together.
    at(background[0], 512, 384);
    at(background[1], 1535, 384);
    at(background[2], 2230, 384);
    at(background[3], 2713, 384);
  } else {
    // The steps are 661, one less than the half widths 512 + 150.
    static constexpr double xs[] = {512, 1173, 1834, 2495};
    for (int i = 0; i < 4; ++i) {
      at(background[i], xs[i], 384);
      at(dusk[i], xs[i], 384);
      at(night[i], xs[i], 384);
    }
    at(clouds[0], 512, 130);
    at(clouds[1], 1536, 130);
    at(cloudsDuskNight[0], 512, 130);
    at(cloudsDuskNight[1], 1536, 130);
    at(moonNight, 512, 100);
    at(moonDusk, 512, 100);
    if (moonNight) moonNight->alpha = 0;
    if (moonDusk) moonDusk->alpha = 0;
  }
  if (level_ == 2) {
    at(backgroundAdd, 800, 650);
    at(clouds[0], 360, 130);
    at(clouds[1], 750, 130);
    at(clouds[2], 1210, 280);
  }
  switch (level_) {
    case 1:
      // Steps of 1207 are the half widths 1024 + 184 less one pixel, the same offset
      // scrollForegrounds uses for this level.
      at(foreground[0], 1024, 651);
      at(foreground[1], 2231, 651);
      at(foreground[2], 3438, 651);
      at(foreground[3], 4645, 651);
      break;
    case 2:
      at(foreground[0], 350, 664.5);
      at(foreground[1], 1874, 582);
      at(foreground[2], 3438, 607);
      break;
    case 3:
      at(foreground[0], 350, 664.5);
      at(foreground[1], 1874, 582);
      at(foreground[2], 3438, 607);
      break;
    case 4:
      at(foreground[0], 200, 628);
      at(foreground[1], 1000, 628);
      at(foreground[2], 1800, 713);
      break;
    default: break;
  }
}

// Moves the layers first and wraps them afterwards, so that a wrapped strip is placed against its
// neighbour's position of this same step.
void LevelArt::scrollBackgrounds(double stepSpeed) {
  auto& b = background;
  // Sets the strip relative to the one it follows instead of adding a fixed distance, so the
  // overshoot past the bound opens no gap.
  auto wrap = [](const ImagePtr& img, double bound, const ImagePtr& after, double offset) {
    if (img && after && img->x < bound) img->x = after->x + offset;
  };
  if (level_ <= 3) {
    for (auto& l : b)
      if (l) l->x -= stepSpeed / 6;
    // At x -513 the first strip has left the screen. Having started at 2230, the third then stands
    // at 1205, so the first goes to 1900: its left edge at 1388 meets the third's right edge at
    // 1389.
    wrap(b[0], -512, b[2], 695);
    wrap(b[1], -512, b[0], 1023);
    wrap(b[2], -184, b[1], 695);
    if (level_ == 2) {
      if (backgroundAdd) {
        backgroundAdd->x -= stepSpeed / 6;
        if (backgroundAdd->x < -500) backgroundAdd->x = 3000;
      }
      // The clouds drift at half the speed of the strips and come back at a fixed x. At 1500 even
      // the widest, 936, has its left edge at 1032, beyond the 1024 wide stage.
      static constexpr double bounds[] = {-360, -390, -460};
      for (int i = 0; i < 3; ++i) {
        if (!clouds[i]) continue;
        clouds[i]->x -= stepSpeed / 12;
        if (clouds[i]->x < bounds[i]) clouds[i]->x = 1500;
      }
    }
  } else if (level_ == 4) {
    for (auto& l : b)
      if (l) l->x -= stepSpeed / 3;
    wrap(b[0], -512, b[3], 811);
    wrap(b[1], -512, b[0], 1023);
    wrap(b[2], -184, b[1], 695);
    wrap(b[3], -300, b[2], 483);
  } else {
    // Level 5 strips move 2 per step whatever stepSpeed is; only its clouds and moons follow the
    // speed.
    for (auto& l : b)
      if (l) l->x -= 2;
    // (i + 3) % 4 is the strip before i in the ring: 3 for 0, 0 for 1.
    for (int i = 0; i < 4; ++i) wrap(b[i], -512, b[(i + 3) % 4], 660);
    for (int i = 0; i < 4; ++i) {
      if (!b[i]) continue;
      // Dusk and night copy the day strip's x after the wrap, so the sets cannot drift apart
      // during a fade.
      if (dusk[i]) dusk[i]->x = b[i]->x;
      if (night[i]) night[i]->x = b[i]->x;
    }
    for (int i = 0; i < 2; ++i) {
      if (!clouds[i]) continue;
      clouds[i]->x -= stepSpeed / 12;
      // Two clouds of 1024 make a loop of 2048. Adding the whole loop keeps the overshoot, so -513
      // becomes 1535 and the pair stays 1024 apart.
      if (clouds[i]->x < -512) clouds[i]->x += 2048;
      if (cloudsDuskNight[i]) cloudsDuskNight[i]->x = clouds[i]->x;
    }
    if (moonNight) {
      moonNight->x -= stepSpeed / 24;
      if (moonNight->x < -512) moonNight->x += 2048;
      // Only the night moon is moved; the dusk moon copies it, so both stay in one place while
      // they fade.
      if (moonDusk) moonDusk->x = moonNight->x;
    }
  }
}

// Foregrounds move by the whole step, six times as fast as the backgrounds of levels 1 to 3, which
// gives the depth. Level 5 has none, so nothing happens there.
void LevelArt::scrollForegrounds(double stepSpeed) {
  auto& f = foreground;
  for (auto& l : f)
    if (l) l->x -= stepSpeed;
  auto wrap = [](const ImagePtr& img, double bound, const ImagePtr& after, double offset) {
    if (img && after && img->x < bound) img->x = after->x + offset;
  };
  switch (level_) {
    case 1:
      wrap(f[0], -1024, f[3], 1207);
      wrap(f[1], -184, f[0], 1207);
      wrap(f[2], -1024, f[1], 1207);
      wrap(f[3], -1024, f[2], 1207);
      break;
    case 2:
      wrap(f[0], -1024, f[2], 1207);
      wrap(f[1], -184, f[0], 1207);
      wrap(f[2], -1024, f[1], 1207);
      break;
    case 3:
      // The bounds are minus half the width: at -346.5 the 693 wide piece has just left the
      // screen.
      wrap(f[0], -693.0 / 2, f[2], 349);
      wrap(f[1], -1334.0 / 2, f[0], 850);
      wrap(f[2], -1125.0 / 2, f[1], 1391);
      break;
    case 4:
      wrap(f[0], -1024, f[2], 999);
      wrap(f[1], -1024, f[0], 999);
      wrap(f[2], -1024, f[1], 999);
      break;
    default: break;
  }
}

// Shifts add up from call to call. The clamp works only on the way down, between a piece standing
// on the bottom edge and one with just its top quarter showing: for a height of 280 that is y 628
// to 838.
void LevelArt::cameraForegrounds(double half, bool down) {
  for (auto& l : foreground) {
    if (!l) continue;
    l->y += half;
    if (down) l->y = std::clamp(l->y, 768 - l->height() / 2, 768 + l->height() / 4);
  }
}

// Fades by 0.05 a call, so a full change takes about twenty calls.
void LevelArt::dayClockStep(const DayClock& clock) {
  if (level_ != 5) return;
  auto nudge = [](const ImagePtr& img, double by) {
    if (img) img->alpha = std::clamp(img->alpha + by, 0.0, 1.0);
  };
  if (dusk[0]) {
    // Dusk fades out only by day. At night it keeps its alpha under the night strips, which lie
    // above it.
    if (clock.isDusk && dusk[0]->alpha < 1) nudge(dusk[0], 0.05);
    else if (clock.isDay && dusk[0]->alpha > 0) nudge(dusk[0], -0.05);
  }
  if (night[0]) {
    if (clock.isNight && night[0]->alpha < 1) nudge(night[0], 0.05);
    else if (!clock.isNight && night[0]->alpha > 0) nudge(night[0], -0.05);
  }
  // Strip 0 carries the fade and the others copy it, as do the moons, so no strip can differ from
  // its neighbour.
  for (int i = 1; i < 4; ++i) {
    if (dusk[i] && dusk[0]) dusk[i]->alpha = dusk[0]->alpha;
    if (night[i] && night[0]) night[i]->alpha = night[0]->alpha;
  }
  if (moonDusk && dusk[0]) moonDusk->alpha = dusk[0]->alpha;
  if (moonNight && night[0]) moonNight->alpha = night[0]->alpha;
}

// Going through the array in order keeps the pieces' stacking among themselves: the last one ends
// on top.
void LevelArt::foregroundsToFront() {
  for (auto& l : foreground)
    if (l) l->toFront();
}

}  // namespace scenes::game
