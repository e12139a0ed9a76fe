#pragma once
// What a scene holds while it lives so that figures made during play read no file: the parsed skeletons stay in the
// parse cache, and the part images and sheets stay loaded (the texture cache keeps a picture only while someone holds
// it, so the last hornet's death would otherwise drop its sheet).
#include <memory>
#include <string>
#include <vector>

#include "anims/Figure.h"
#include "engine/display/Texture.h"

namespace anims {

class FigureAssets {
 public:
  // Parses the figure's file into the cache and loads the image of every attachment of its default skin from each of
  // its folders.
  void hold(const FigureOptions& figure);
  void holdImage(const std::string& path);
  std::size_t images() const { return textures_.size(); }

 private:
  std::vector<std::shared_ptr<engine::Texture>> textures_;
};

// The hornet's sheet and the moon assassin's four clips: the figures the chunk generator makes during play.
FigureAssets preloadEnemies();

}  // namespace anims
