#pragma once
// Paints the part images of the skeletal figures in the look of the atlas art: inked outlines, soft
// gradients lit from the top left, the hero's garb colours.
#include <cairo.h>

#include <string>

#include "tools/assetgen/rigs/rig.h"

namespace assetgen::rigs {

// Paints one part into a cleared w x h surface (pixels = rig units), the image's top towards the part's
// "up": world up for upright parts, the bone's +y side for parts laid along their bone. False when the
// costume does not know the part's kind or the palette.
bool paintPart(cairo_t* cr, const ImageSet& look, const PartDef& part, double w, double h);

}  // namespace assetgen::rigs
