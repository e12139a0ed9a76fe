/*
 * Draws a display tree, depth first, through one SDL renderer into a window or an offscreen
 * surface. render() clears the target and starts the statistics anew, then drawNode carries the
 * transform, the opacity and the visible area down the tree, culling what falls outside. Groups
 * recurse, by way of drawClipped when they have a clip; images and text share drawTextured, while
 * rectangles and circles send untextured triangles. A life token goes along with texture requests,
 * and the destructor lets go of it before SDL's objects disappear.
 */
#include "engine/render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"

namespace engine {

// Handed down the recursion by reference. A clipped group makes its own on the stack, so the
// enclosing one is still intact when SDL's clip has to be put back.
struct Renderer::Frame {
  Bounds screen;  // the target in output pixels, or the part of it that the enclosing clips leave
  std::optional<SDL_Rect> clip;  // what SDL clips to now; none: the whole target
};

namespace {

// Channels are clamped before scaling, so a colour beyond 0..1 cannot wrap in the byte. Only alpha
// takes the inherited opacity: a = 1 at alpha 0.5 gives 127.5, rounded to 128.
SDL_Color toSdl(const Color& c, double alpha) {
  auto ch = [](double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

SDL_Vertex vertex(Point p, SDL_Color c, float u = 0, float v = 0) {
  return {{static_cast<float>(p.x), static_cast<float>(p.y)}, c, {u, v}};
}

// Two boxes, one inside the other, as a ring of eight triangles.
void frameGeometry(const Affine& m, const Bounds& outer, const Bounds& inner, SDL_Color c, std::vector<SDL_Vertex>& v,
                   std::vector<int>& idx) {
  const Point o[4] = {{outer.xMin, outer.yMin}, {outer.xMax, outer.yMin}, {outer.xMax, outer.yMax}, {outer.xMin, outer.yMax}};
  const Point n[4] = {{inner.xMin, inner.yMin}, {inner.xMax, inner.yMin}, {inner.xMax, inner.yMax}, {inner.xMin, inner.yMax}};
  // Indices count from what v already holds, so several rings can share one pair of arrays.
  // Corners base..base+3 are the outer box, base+4..base+7 the inner one.
  const int base = static_cast<int>(v.size());
  for (int i = 0; i < 4; ++i) v.push_back(vertex(m.apply(o[i]), c));
  for (int i = 0; i < 4; ++i) v.push_back(vertex(m.apply(n[i]), c));
  for (int i = 0; i < 4; ++i) {
    // Wraps the last side to the first corner: i = 3 gives j = 0 and the triangles (3, 0, 4) and
    // (3, 4, 7), counted from base.
    const int j = (i + 1) % 4;
    idx.insert(idx.end(), {base + i, base + j, base + 4 + j, base + i, base + 4 + j, base + 4 + i});
  }
}

// Geometry without a texture takes its blend mode from the renderer, not from a texture, so this
// must run before each such SDL_RenderGeometry call or the previous shape's mode stays in force.
void setDrawBlend(SDL_Renderer* r, SDL_Color c) {
  SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
  std::unique_ptr<Renderer> r(new Renderer());
  // A size of zero or less becomes one pixel. On either early return below, the destructor frees
  // what was made so far.
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!r->surface_) return nullptr;
  r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  if (!r->renderer_) return nullptr;
  r->life_ = std::make_shared<int>(0);
  r->software_ = true;
  r->drawEveryFrame_ = false;
  r->updateViewport();
  return r;
}

std::unique_ptr<Renderer> Renderer::createWindow(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "video: %s", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  // Set right after the subsystem started, so that every later failure, which destroys r, also
  // quits it. The return above happens before r exists and has nothing to undo.
  r->ownsVideo_ = true;
  r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!r->window_) {
    SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "window: %s", SDL_GetError());
    return nullptr;
  }
  r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED);
  // A machine without a usable accelerated driver still gets a window, drawn in software.
  if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!r->renderer_) {
    SDL_LogError(SDL_LOG_CATEGORY_RENDER, "renderer: %s", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  // Asks the renderer itself what it is, since this flag picks the path for turned quads in
  // drawTextured. If the query fails, the renderer counts as not software.
  r->software_ = SDL_GetRendererInfo(r->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  r->life_ = std::make_shared<int>(0);
  r->drawEveryFrame_ = true;
  r->updateViewport();
  return r;
}

Renderer::~Renderer() {
  life_.reset();  // textures still held elsewhere must not touch SDL after this
  // The renderer goes before the surface or window it draws into, and the video subsystem last,
  // when nothing depends on it any more.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Renderer::outputWidth() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Renderer::outputHeight() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

// Runs at creation and at the start of each render, so a resize takes effect with the next frame.
// The viewport is rebuilt only when the size differs.
void Renderer::updateViewport() {
  const int w = outputWidth(), h = outputHeight();
  if (w != viewport_.windowWidth() || h != viewport_.windowHeight()) viewport_ = Viewport(w, h);
}

// On a high-density display the window size and the output size differ: a window of 800 by 600 may
// have 1600 by 1200 pixels. Events use the former, so they need a viewport of their own. Without a
// window both are the same.
Viewport Renderer::windowViewport() const {
  if (!window_) return viewport_;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Viewport(w, h);
}

void Renderer::render(const DisplayObject& root) {
  // Reset before the renderer check, so that a call which draws nothing reports zeros and not the
  // previous frame.
  stats_ = {};
  if (!renderer_) return;
  updateViewport();
  const SDL_Color bg = toSdl(clear_, 1);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
  // No clip in SDL matches the unset clip of the outermost Frame below; drawClipped relies on the
  // two agreeing when it restores.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  Frame frame;
  frame.screen.add(Point{0, 0});
  frame.screen.add(Point{static_cast<double>(viewport_.windowWidth()), static_cast<double>(viewport_.windowHeight())});
  // Scale, then shift: with scale 2 and offset 10, x = 5 lands on output pixel 20. Everything
  // below drawNode is therefore measured in output pixels.
  const Affine toWindow{viewport_.scale(), 0, 0, viewport_.scale(), viewport_.offsetX(), viewport_.offsetY()};
  drawNode(root, toWindow, 1, frame);
  // The software renderer batches: make the target hold the frame before anyone reads it.
  SDL_RenderFlush(renderer_);
}

void Renderer::present() {
  if (window_ && renderer_) SDL_RenderPresent(renderer_);
}

void Renderer::drawNode(const DisplayObject& obj, const Affine& parent, double parentAlpha, Frame& frame) {
  if (obj.isRemoved()) return;
  // Each object's own alpha is clamped before it multiplies, so an object can dim what it inherits
  // but never brighten it.
  const double a = parentAlpha * std::clamp(obj.alpha, 0.0, 1.0);
  // A hidden or fully transparent group ends here with its whole subtree, counted as one culled
  // object.
  if (!obj.isVisible || a <= 0) {
    ++stats_.culled;
    return;
  }
  const Affine m = parent * obj.localTransform();
  if (auto* g = dynamic_cast<const Group*>(&obj)) {
    if (!g->clip) {
      // A group without a clip is not tested against the screen itself; its children are, one by
      // one, in order, later ones on top.
      for (const auto& c : g->children()) drawNode(*c, m, a, frame);
      return;
    }
    drawClipped(*g, m, a, frame);
    return;
  }
  if (!m.map(obj.localBox()).intersects(frame.screen)) {
    ++stats_.culled;
    return;
  }
  if (auto* img = dynamic_cast<const Image*>(&obj)) {
    drawImage(*img, m, a, frame);
  } else if (auto* rect = dynamic_cast<const Rect*>(&obj)) {
    drawRect(*rect, m, a, frame);
  } else if (auto* circle = dynamic_cast<const Circle*>(&obj)) {
    drawCircle(*circle, m, a, frame);
  } else if (auto* text = dynamic_cast<const Text*>(&obj)) {
    drawText(*text, m, a, frame);
  }
}

void Renderer::drawClipped(const Group& g, const Affine& m, double alpha, Frame& frame) {
  // SDL clips to upright rectangles only, so a turned group is clipped to the upright box around
  // its turned clip, which is larger than the clip itself.
  const Bounds box = m.map(*g.clip);
  // Whole output pixels, so that two clips that meet share their edge without a gap or an overlap.
  const double x0 = std::max(std::round(box.xMin), frame.screen.xMin);
  const double y0 = std::max(std::round(box.yMin), frame.screen.yMin);
  const double x1 = std::min(std::round(box.xMax), frame.screen.xMax);
  const double y1 = std::min(std::round(box.yMax), frame.screen.yMax);
  // Nothing of the clip is left inside the enclosing one. The subtree is skipped and counts as one
  // culled object.
  if (box.empty() || x1 <= x0 || y1 <= y0) {
    ++stats_.culled;
    return;
  }
  Frame inner;
  inner.screen.add(Point{x0, y0});
  inner.screen.add(Point{x1, y1});
  // The rounded edges are already whole, so the casts lose nothing. A box from 10.4 to 50.6 gives
  // x = 10 and width 41; if the enclosing area starts at 20, x = 20 and width 31.
  inner.clip = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  SDL_RenderSetClipRect(renderer_, &*inner.clip);
  for (const auto& c : g.children()) drawNode(*c, m, alpha, inner);
  // Back to the enclosing clip, or to none at the top. Without this, siblings drawn after the
  // group would be cut by its clip.
  SDL_RenderSetClipRect(renderer_, frame.clip ? &*frame.clip : nullptr);
}

// Draws the src part of the texture onto box as placed by m, tinted with c. False means there was
// no usable texture and nothing was counted, so the caller counts the object as culled; on true it
// has been counted as drawn here.
bool Renderer::drawTextured(Texture& tex, const FrameRect& src, const Bounds& box, const Affine& m, SDL_Color c,
                            bool snap) {
  SDL_Texture* t = tex.sdlTexture(renderer_, life_);
  if (!t || tex.pixelWidth() <= 0 || tex.pixelHeight() <= 0) return false;
  // Blending is switched off only when neither the texture nor the tint can let anything through;
  // any colour tint also keeps it on.
  const bool opaque = tex.opaque() && c.a == 255 && c.r == 255 && c.g == 255 && c.b == 255;
  SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  ++stats_.drawn;
  if (opaque) ++stats_.opaque;

  // SDL's software rasteriser fills turned triangles about three times slower than it rotates a copy, so
  // turned quads without shear go through RenderCopyEx there. Everything else is one geometry call.
  const bool turned = m.b != 0 || m.c != 0;
  // RenderCopyEx can scale, turn and flip, but not shear. The sum is the dot product of the
  // transformed x and y axes, zero when they are still at right angles; the tolerance grows with
  // the determinant to allow for rounding at large scales.
  if (turned && software_ && std::abs(m.a * m.c + m.b * m.d) < 1e-9 * (1 + std::abs(m.determinant()))) {
    // The length of the transformed x axis. A quarter turn at scale 2 has a = 0, b = 2, c = -2, d
    // = 0: sx is 2, the determinant 4, sy 2 and the angle 90 degrees.
    const double sx = std::hypot(m.a, m.b);
    const double sy = m.determinant() / sx;  // negative: mirrored vertically
    const Point centre = m.apply({(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
    const double w = box.width() * sx, h = box.height() * std::abs(sy);
    // SDL turns the copy about the middle of dst, so dst is the unturned, scaled box laid around
    // the transformed centre.
    const SDL_FRect dst{static_cast<float>(centre.x - w / 2), static_cast<float>(centre.y - h / 2),
                        static_cast<float>(w), static_cast<float>(h)};
    const SDL_Rect srcPx{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                         static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
    const double angle = std::atan2(m.b, m.a) * 180 / std::numbers::pi;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopyExF(renderer_, t, &srcPx, &dst, angle, nullptr, sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
  }
  // The tint travels in the vertices on this path, so the texture goes back to neutral modulation
  // after any turned copy that set it.
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  // Geometry wants texture coordinates as fractions: a frame at x = 64, 32 wide, in a texture of
  // 256 pixels runs from 0.25 to 0.375.
  const float u0 = static_cast<float>(src.x / tex.pixelWidth()), v0 = static_cast<float>(src.y / tex.pixelHeight());
  const float u1 = static_cast<float>((src.x + src.w) / tex.pixelWidth());
  const float v1 = static_cast<float>((src.y + src.h) / tex.pixelHeight());
  Point p0 = m.apply({box.xMin, box.yMin}), p2 = m.apply({box.xMax, box.yMax});
  Point p1 = m.apply({box.xMax, box.yMin}), p3 = m.apply({box.xMin, box.yMax});
  if (snap && !turned) {
    // Each edge to the nearest whole pixel: two pictures that share an edge round it alike and meet,
    // where rounding each one's position and size apart leaves a seam or an overlap between them.
    p0 = {std::round(p0.x), std::round(p0.y)};
    p2 = {std::round(p2.x), std::round(p2.y)};
    if (p0.x == p2.x || p0.y == p2.y) return true;  // thinner than a pixel here: its neighbours cover it
    // The other two corners are rebuilt from the rounded pair, which keeps the quad an exact
    // rectangle.
    p1 = {p2.x, p0.y};
    p3 = {p0.x, p2.y};
  }
  const SDL_Vertex v[4] = {vertex(p0, c, u0, v0), vertex(p1, c, u1, v0), vertex(p2, c, u1, v1), vertex(p3, c, u0, v1)};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
  return true;
}

// The tint is white, so only the opacity alters the picture. Drawn images are counted in
// drawTextured, and just the failures here.
void Renderer::drawImage(const Image& img, const Affine& m, double alpha, Frame&) {
  const FrameRect src = img.source();
  if (!img.texture() || src.w <= 0 || src.h <= 0) {
    ++stats_.culled;
    return;
  }
  if (!drawTextured(*img.texture(), src, img.localBox(), m, toSdl({1, 1, 1, 1}, alpha), img.snapToPixels)) {
    ++stats_.culled;
  }
}

void Renderer::drawText(const Text& t, const Affine& m, double alpha, Frame&) {
  const auto& raster = t.raster();
  const SDL_Color c = toSdl(t.color, alpha);
  if (!raster || c.a == 0) {
    ++stats_.culled;
    return;
  }
  const Bounds box = t.localBox();
  Bounds r;
  // The quad takes the raster's own offset and size in the text's units, not the width of the text
  // box. The raster's pixel count may differ from that size; the source below covers all of it and
  // is stretched to fit.
  r.add(Point{box.xMin + t.rasterOffsetX(), box.yMin});
  r.add(Point{box.xMin + t.rasterOffsetX() + t.rasterWidth(), box.yMin + t.rasterHeight()});
  const FrameRect src{0, 0, static_cast<double>(raster->pixelWidth()), static_cast<double>(raster->pixelHeight())};
  if (!drawTextured(*raster, src, r, m, c)) ++stats_.culled;
}

// The fill goes first and the stroke over it. Both together count as one drawn object, and only a
// solid fill counts as opaque.
void Renderer::drawRect(const Rect& rect, const Affine& m, double alpha, Frame&) {
  const Bounds box = rect.localBox();
  bool any = false;
  const SDL_Color fill = toSdl(rect.fill, alpha);
  if (fill.a > 0 && !box.empty()) {
    const SDL_Vertex v[4] = {vertex(m.apply({box.xMin, box.yMin}), fill), vertex(m.apply({box.xMax, box.yMin}), fill),
                             vertex(m.apply({box.xMax, box.yMax}), fill), vertex(m.apply({box.xMin, box.yMax}), fill)};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    setDrawBlend(renderer_, fill);
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
    if (fill.a == 255) ++stats_.opaque;
    any = true;
  }
  const SDL_Color stroke = toSdl(rect.stroke, alpha);
  if (rect.strokeWidth > 0 && stroke.a > 0) {
    // The stroke straddles the edge, half outside and half inside: width 4 on a box from 0 to 10
    // covers -2 to 2 and 8 to 12.
    const double h = rect.strokeWidth / 2;
    Bounds outer, inner;
    outer.add(Point{box.xMin - h, box.yMin - h});
    outer.add(Point{box.xMax + h, box.yMax + h});
    inner.add(Point{box.xMin + h, box.yMin + h});
    // A stroke wider than the box would turn the inner box inside out. With width 12 on 0 to 10
    // the inner edges would be 6 and 4; the maximum makes both 6, and the ring closes into a solid
    // area.
    inner.add(Point{std::max(box.xMin + h, box.xMax - h), std::max(box.yMin + h, box.yMax - h)});
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    frameGeometry(m, outer, inner, stroke, v, idx);
    setDrawBlend(renderer_, stroke);
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    any = true;
  }
  any ? ++stats_.drawn : ++stats_.culled;
}

void Renderer::drawCircle(const Circle& circle, const Affine& m, double alpha, Frame&) {
  const double r = circle.radius();
  if (r <= 0) {
    ++stats_.culled;
    return;
  }
  const Bounds box = circle.localBox();
  const Point centre{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
  // Enough segments that the edge looks round at the size it is drawn.
  const double pixels = r * std::sqrt(std::abs(m.determinant()));
  // One segment for about every 4 pixels of circumference: a radius of 50 pixels gives 78.5, so
  // 79. The limits keep tiny circles from turning into coarse polygons and bound the vertex count
  // of huge ones.
  const int segs = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * pixels / 4)), 12, 256);
  // Appends segs points without repeating the first at the end; the index loops below close the
  // circle with a modulo. Points go through m, so an uneven scale yields an ellipse.
  auto ring = [&](double radius, SDL_Color c, std::vector<SDL_Vertex>& v) {
    for (int i = 0; i < segs; ++i) {
      const double ang = 2 * std::numbers::pi * i / segs;
      v.push_back(vertex(m.apply({centre.x + radius * std::cos(ang), centre.y + radius * std::sin(ang)}), c));
    }
  };
  bool any = false;
  const SDL_Color fill = toSdl(circle.fill, alpha);
  if (fill.a > 0) {
    std::vector<SDL_Vertex> v{vertex(m.apply(centre), fill)};
    ring(r, fill, v);
    std::vector<int> idx;
    // A fan around vertex 0, the centre, with the rim from 1 on. The last triangle is (0, segs,
    // 1).
    for (int i = 0; i < segs; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % segs});
    setDrawBlend(renderer_, fill);
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    any = true;
  }
  const SDL_Color stroke = toSdl(circle.stroke, alpha);
  if (circle.strokeWidth > 0 && stroke.a > 0) {
    std::vector<SDL_Vertex> v;
    ring(r + circle.strokeWidth / 2, stroke, v);
    // A stroke wider than the diameter would give a negative inner radius; at zero the inner ring
    // shrinks to the centre and the stroke becomes a disc.
    ring(std::max(0.0, r - circle.strokeWidth / 2), stroke, v);
    std::vector<int> idx;
    for (int i = 0; i < segs; ++i) {
      const int j = (i + 1) % segs;
      // Outer points are 0 to segs - 1 and inner ones follow in the same order, so segs + i lies
      // on the same ray as i.
      idx.insert(idx.end(), {i, j, segs + j, i, segs + j, segs + i});
    }
    setDrawBlend(renderer_, stroke);
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    any = true;
  }
  any ? ++stats_.drawn : ++stats_.culled;
}

// Empty on any failure or when the target has no size. RGBA32 names the byte order in memory, so
// the result is the same on little and big endian machines.
std::vector<std::uint8_t> Renderer::readPixels() const {
  const int w = outputWidth(), h = outputHeight();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  if (!renderer_ || out.empty()) return {};
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) return {};
  return out;
}

bool Renderer::screenshot(const std::string& path) const {
  if (!renderer_) return false;
  // Offscreen, the surface is the target itself and is saved without a copy; a window's pixels
  // must first be read back into a temporary surface.
  if (surface_) return IMG_SavePNG(surface_, path.c_str()) == 0;
  const int w = outputWidth(), h = outputHeight();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return false;
  // Saves only if the read succeeded; the temporary surface is freed either way. Rows use the
  // surface's own pitch, which may include padding.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
            IMG_SavePNG(shot, path.c_str()) == 0;
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace engine
