// Engine frame (tree traversal + transforms + draw calls + rasterising) against a bare SDL loop that draws the
// same images with the cheapest calls SDL has: the software renderer's fill cost is the floor both share.
//   frame_bench [frames]
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/display/Display.h"
#include "engine/render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

SDL_Surface* makeSprite() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      Uint8* p = px + y * s->pitch + x * 4;
      const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
      p[0] = static_cast<Uint8>(200 + 55 * (x / 64.0));
      p[1] = static_cast<Uint8>(120 + 100 * (y / 64.0));
      p[2] = 40;
      p[3] = static_cast<Uint8>(d < 1 ? 255 * (1 - d * d) : 0);
    }
  }
  return s;
}

struct Placement {
  double x, y, rot;
};

std::vector<Placement> placements(int n) {
  std::vector<Placement> out;
  unsigned state = 12345;
  auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < n; ++i) {
    out.push_back({static_cast<double>(next() % 1024), static_cast<double>(next() % 768),
                   (i % 2) ? static_cast<double>(next() % 360) : 0.0});
  }
  return out;
}

double engineFrameMs(int count, int frames) {
  auto renderer = engine::Renderer::createOffscreen(1024, 768);
  auto texture = engine::Texture::fromSurface(makeSprite(), "sprite");
  engine::ImageSheet sheet{texture, {{0, 0, 64, 64}}, {"sprite"}, 64, 64};
  auto root = engine::newGroup();
  auto layer = engine::newGroup(root.get());
  for (const auto& p : placements(count)) {
    auto img = engine::newImageFromSheet(layer.get(), sheet, 1, 64, 64);
    img->x = p.x;
    img->y = p.y;
    img->rotation = p.rot;
  }
  renderer->render(*root);  // uploads the texture
  auto t0 = Clock::now();
  for (int f = 0; f < frames; ++f) {
    layer->x = (f % 2) ? 1 : 0;  // something moves each frame, as in a game
    renderer->render(*root);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
}

double bareFrameMs(int count, int frames) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  // In the format the engine's textures are converted to, so both sides draw the same pixels the same way.
  SDL_Surface* drawn = makeSprite();
  SDL_Surface* sprite = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(drawn);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, sprite);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  const auto where = placements(count);
  auto t0 = Clock::now();
  for (int f = 0; f < frames; ++f) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // The cheapest calls SDL has for this picture: plain copies, and rotated copies for the turned half.
    for (const auto& p : where) {
      const SDL_FRect dst{static_cast<float>(p.x - 32), static_cast<float>(p.y - 32), 64, 64};
      if (p.rot == 0) {
        SDL_RenderCopyF(r, tex, nullptr, &dst);
      } else {
        SDL_RenderCopyExF(r, tex, nullptr, &dst, p.rot, nullptr, SDL_FLIP_NONE);
      }
    }
    SDL_RenderFlush(r);
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(sprite);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
  std::printf("%-8s %14s %14s %8s\n", "images", "engine ms/f", "bare SDL ms/f", "ratio");
  for (int count : {1000, 5000}) {
    const double e = engineFrameMs(count, frames);
    const double b = bareFrameMs(count, frames);
    std::printf("%-8d %14.2f %14.2f %8.2f\n", count, e, b, e / b);
  }
  return 0;
}
