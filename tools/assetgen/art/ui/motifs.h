#pragma once
// Illustrated objects: the hero in his garbs, the hornet, rocks, the items of the market, level emblems.
#include "tools/assetgen/art/ui/kit.h"

namespace assetgen::ui {

struct Garb {
  Rgb suit;    // hood, tunic, trousers
  Rgb accent;  // headband, belt, scarf
  Rgb trim;    // wrist and ankle wraps
  bool leaves = false;
};
// The four garbs, numbered 1 to 4.
Garb garb(int n);

enum class Pose { Stand, Run, Jump, Tuck, Throw, Fallen, Meditate };
// The hero, facing right, feet on (cx, footY), about h tall when standing.
void ninja(cairo_t* cr, double cx, double footY, double h, Pose pose, const Garb& g, double facing = 1);
// An old master with a beard and a staff, facing left (the welcome message).
void sensei(cairo_t* cr, double cx, double footY, double h);

// The giant hornet, facing left, body centred on (cx, cy), length about len; wing phase 0..1 animates.
void hornet(cairo_t* cr, double cx, double cy, double len, double wingPhase = 0.0, bool dead = false);
// A boulder of radius r, seeded shape.
void boulder(cairo_t* cr, double cx, double cy, double r, Rng& rng);

// Market items.
void bomb(cairo_t* cr, double cx, double cy, double r, bool lit = true);
void kusarigama(cairo_t* cr, Box b);
void tomoeOrb(cairo_t* cr, double cx, double cy, double r);  // mitsutama
void hannyaMask(cairo_t* cr, double cx, double cy, double h);
void dragonHead(cairo_t* cr, Box b);
void feather(cairo_t* cr, double cx, double cy, double len, double rot);
void reviveHeart(cairo_t* cr, double cx, double cy, double r, bool dark = false);
// Garment laid out for sale (the tailor's cards).
void garmentDisplay(cairo_t* cr, Box b, const Garb& g);

// Level emblems (high-score tabs): 1 forest, 2 ruins, 3 mountain, 4 bamboo, 5 village.
void levelEmblem(cairo_t* cr, Box b, int level);

// Small scenery pieces for the tutorial pictures.
void pineTree(cairo_t* cr, double x, double groundY, double h, Rng& rng);
void groundStrip(cairo_t* cr, Box b, Rgb top, Rgb body, Rng& rng);
void motionLines(cairo_t* cr, double x, double y, double len, int n, double gap);
void tapHand(cairo_t* cr, double cx, double cy, double s);  // a finger tapping, with ripples
void shopHouse(cairo_t* cr, Box b, Rgb noren, int kind);  // 0 tailor, 1 blacksmith, 2 temple, 3 bank

}  // namespace assetgen::ui
