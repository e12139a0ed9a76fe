/*
 * Loads skeletons and pictures ahead of use and keeps the textures in a list that lives as long as
 * the FigureAssets object. The result of preloadEnemies must therefore be kept by the caller;
 * dropping it releases these holds.
 */
#include "anims/FigureAssets.h"

#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "engine/core/Engine.h"
#include "engine/skeleton/SkeletonCache.h"

namespace anims {

void FigureAssets::hold(const FigureOptions& figure) {
  if (!engine::hasCurrent()) return;
  auto& display = engine::current().display();
  auto result = engine::skeleton::skeletonCache().load(display.resourceDir() / figure.file, 1);
  const auto* skin = result ? result.data->defaultSkin() : nullptr;
  // A file that fails to load or has no default skin adds no images.
  if (!skin) return;
  for (const auto& folder : figure.imageFolders) {
    for (const auto& slot : skin->slots) {
      // A picture used by several attachments is held once for each, so images() counts holds and
      // not distinct pictures.
      for (const auto& [name, attachment] : slot) holdImage(folder + attachment.path + ".png");
    }
  }
}

void FigureAssets::holdImage(const std::string& path) {
  if (!engine::hasCurrent()) return;
  if (auto texture = engine::current().display().loadTexture(path)) textures_.push_back(std::move(texture));
}

FigureAssets preloadEnemies() {
  FigureAssets assets;
  assets.holdImage(std::string(kHornetSheet));
  for (const auto& clip : moonAssassinClips()) assets.hold(clip);
  return assets;
}

}  // namespace anims
