#pragma once
// Units of the physics layer, and the one scale between content units and Box2D's metres.
//
// The world is y-down like the stage, so content coordinates map to metres by a plain division and a
// positive angle turns clockwise on screen in both.
//
//   lengths, positions        content units (centres, y down)
//   linear velocity           content units per second
//   rotation                  degrees, clockwise on screen; angular velocity in degrees per second
//   gravity                   metres per second squared (so (0, 50) is 50 m/s² downwards)
//   density                   kg per square metre of the shape's area in metres
//   mass                      kg
//   impulses, forces          N·s and N (kg·m/s and kg·m/s²); their point of application in content units
//
// This is how the mobile engine the game was tuned on reads its numbers, so the game's gravity,
// impulses and pixel velocities pass through unchanged.
//
// Why 30 pixels per metre. Box2D's tolerances are fixed in metres (b2_linearSlop 0.005 m, skin
// b2_polygonRadius 0.01 m, at most 2 m of travel per step) and it works best for moving shapes of
// 0.1 to 10 m. At 30 a 60 x 125 body is 2 x 4.2 m, a radius-90 circle 3 m, a 46-unit rock 1.5 m, and a
// 1-unit thick collider 3.3 cm (static, so thinness does no harm; dynamic shapes never tunnel through
// statics). Gravity 50 m/s² becomes 1500 units/s²: a drop of 441 units takes about 0.77 s, and a
// body rising at 600 units/s climbs about 120 units before it turns, which is the scale of a jump
// across the gaps between platforms. It is also the mobile engine's own default, so mass-dependent
// numbers (an impulse of 1.5 N·s on a body of mass m gives 1.5 * 30 / m units/s) keep their meaning.
// The price: no body moves more than 2 m = 60 units in one step, i.e. 1800 units/s at 30 steps a
// second. Fall speeds above that are clipped by Box2D.
//
// The skin. Box2D keeps polygons apart by a skin of b2_polygonRadius around each core shape, and lets
// resting shapes sink into each other by up to b2_linearSlop. We build every polygon inset by the skin,
// so its surface lies on the outline the caller gave. A body resting on another then sinks into it by
// the slop, kRestingOverlap = 0.15 units (0.150 to 0.151 whether dropped, placed exactly or started 3
// units deep), and never floats above it: a 125-high body standing on a collider whose top is at T has
// its centre at T - 62.5 + 0.15. A test on "inside the collider's box, bounds included" sees it
// standing; one that wants the bottom exactly on T must allow for the 0.15. Circles have no skin of their own (their
// radius is their surface). A box thinner than 2 skins (0.6 units) keeps a core as thick as the slop,
// so its surface stands out of its outline by up to 0.4 units on each side.
#include <numbers>

namespace engine::physics {

inline constexpr double kPixelsPerMetre = 30.0;

// Box2D's b2_polygonRadius and b2_linearSlop (metres; checked against Box2D where it is built), and the
// same in content units.
inline constexpr double kSkinMetres = 0.01;
inline constexpr double kSlopMetres = 0.005;
inline constexpr double kSkin = kSkinMetres * kPixelsPerMetre;
// Box2D's b2_maxTranslation: no body travels further in one step.
inline constexpr double kMaxTravelMetres = 2.0;
inline constexpr double kMaxTravel = kMaxTravelMetres * kPixelsPerMetre;
inline constexpr double kRestingOverlap = kSlopMetres * kPixelsPerMetre;

struct Vec2 {
  double x = 0, y = 0;
};

inline constexpr float toMetres(double units) { return static_cast<float>(units / kPixelsPerMetre); }
inline constexpr double toUnits(float metres) { return static_cast<double>(metres) * kPixelsPerMetre; }
inline constexpr float toRadians(double degrees) { return static_cast<float>(degrees * std::numbers::pi / 180.0); }
inline constexpr double toDegrees(float radians) { return static_cast<double>(radians) * 180.0 / std::numbers::pi; }

}  // namespace engine::physics
