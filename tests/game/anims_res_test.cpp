// Every handle the run makes, in every garb, against the generated resources: its skeleton loads with the
// slots its clip needs and it draws something on the stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anims/HeroAnimation.h"
#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "anims/Samurai.h"
#include "anims/suits.h"
#include "anims_rig.h"
#include "globals.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRes = QV_TEST_RES_DIR;

// Pixels of the rendered stage that are not the background.
int inkedPixels(engine::Engine& e) {
  e.renderer()->render(e.stage());
  const auto px = e.renderer()->readPixels();
  int inked = 0;
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    if (px[i + 3] && (px[i] > 8 || px[i + 1] > 8 || px[i + 2] > 8)) ++inked;
  }
  return inked;
}

struct Handle {
  std::string name;
  // Makes the handle in the view, shown at the middle of the stage; false when its files could not be used.
  std::function<bool(engine::Group&)> make;
};

std::vector<Handle> handles() {
  using namespace anims;
  std::vector<Handle> out;
  for (std::string_view suit : kSuits) {
    for (HeroClip clip :
         {HeroClip::Run2, HeroClip::Jump, HeroClip::Jump2, HeroClip::Slash, HeroClip::Revive, HeroClip::Dying}) {
      out.push_back({heroSkeletonFile(clip, suit) + " " + std::string(suit), [clip, suit](engine::Group& view) {
                       auto h = std::make_shared<HeroAnimation>(clip, view, true, suit);
                       h->activateMitsutama();
                       h->figure().advance(0.2);
                       h->figure().moveTo(512, 500);
                       h->destroy();
                       return h->figure().loaded();
                     }});
    }
  }
  out.push_back({"moon assassin", [](engine::Group& view) {
                   auto a = Quorvel_MoonAssassin::createAnimation(view, 512, 500, 300, 300);
                   bool loaded = true;
                   for (auto c : {MoonAssassinAnimation::Attack1, MoonAssassinAnimation::Attack2,
                                  MoonAssassinAnimation::Jump, MoonAssassinAnimation::Run}) {
                     loaded = loaded && a->figure(c).loaded();
                     a->figure(c).moveTo(512, 500);
                   }
                   a->playRun();
                   a->unSubscribe();
                   return loaded;
                 }});
  for (auto way : {SamuraiWalkAnimation::Way::In, SamuraiWalkAnimation::Way::Out}) {
    out.push_back(
        {way == SamuraiWalkAnimation::Way::In ? "samurai walk-in" : "samurai walk-out", [way](engine::Group& view) {
           auto w = std::make_shared<SamuraiWalkAnimation>(way, view);
           w->play3();
           w->figure().advance(0.3);
           w->destroy();
           return w->figure().loaded() && w->figure().sets() == 3;
         }});
  }
  out.push_back({"samurai shooting", [](engine::Group& view) {
                   auto s = Quorvel_SamuraiShoot::createAnimation(view);
                   s->play();
                   s->figure().advance(0.3);
                   s->destroy();
                   return s->figure().loaded();
                 }});
  out.push_back({"hornet", [](engine::Group& view) {
                   auto h = Hornet::createAnimation(view);
                   h->setX(512);
                   h->setY(400);
                   return h->sprite->texture() != nullptr;
                 }});
  return out;
}

}  // namespace

TEST(AnimsResources, EveryHandleInEveryGarbLoadsAndDraws) {
  ASSERT_TRUE(fs::is_directory(kRes / "anims")) << "no generated figures in " << kRes << " (build the assets target)";
  G_SamuraiX = 512;
  G_SamuraiY = 500;
  for (const auto& h : handles()) {
    SCOPED_TRACE(h.name);
    qvtest::AnimsEngine rig(kRes);
    rig.engine->sceneLayer().insert(rig.view);
    ASSERT_TRUE(h.make(*rig.view));
    EXPECT_GT(inkedPixels(*rig.engine), 400);
  }
}

// The kill window opens at the press, so the blade's trail must show before a hornet could vanish: within
// the first 100 ms of frames after the run resets the slash, at the speed the handle plays it.
TEST(AnimsResources, SlashTrailShowsWithinTheFirstTenthOfASecond) {
  for (const char* suit : {"suitNormal", "suitZaradGi"}) {
    SCOPED_TRACE(suit);
    qvtest::AnimsEngine rig(kRes);
    auto slash = anims::Quorvel_Slash_Tavik::createAnimation(*rig.view, true, suit);
    ASSERT_TRUE(slash->figure().loaded());
    rig.frameAt(1000);
    slash->reset();
    slash->play();
    double shownAtMs = -1;
    for (double ms = 1033; ms <= 1100 && shownAtMs < 0; ms += 33) {
      rig.frameAt(ms);
      const auto* trail = slash->figure().view().skeleton().findSlot("SLASH TRAIL");
      ASSERT_NE(trail, nullptr);
      if (trail->attachment && trail->color.a >= 0.5) shownAtMs = ms - 1000;
    }
    EXPECT_GE(shownAtMs, 0) << "no trail within 100 ms of the press";
  }
}
