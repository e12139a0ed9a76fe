// A player links the desktop game services to the account from the settings, then restores that account
// on a new device: the backend checks the services' proof of the player id before it opens a session.
#include <gtest/gtest.h>

#include <filesystem>

#include "LiveBackend.h"
#include "engine/scene/SceneManager.h"
#include "scripts/gameServicesController.h"
#include "scripts/localStorage.h"

namespace online {
namespace {

using Restore = LiveBackend;
namespace gsc = scripts::gameServicesController;
namespace store = scripts::localStorage;

std::string storedText(harness::Harness& h, std::string_view key) {
  auto v = h.stored(key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

TEST_F(Restore, ALinkedPlayerGetsTheAccountBackOnANewDeviceAndAStrangerIsRefused) {
  ASSERT_TRUE(std::getenv("QUORVEL_GAME_SERVICES_SIGNING_KEY")) << "backend/run gives the development signing key";
  std::string objectId, name = randomPlayerName();
  {
    gsc::reset();
    auto device = start(0);
    ASSERT_EQ(createAccount(*device, name), "");
    objectId = storedText(device->harness(), store::Keys.id);
    gsc::loginIfRequired();
    ASSERT_TRUE(device->pumpUntil([] { return gsc::isConnected(); }));
    // Connected comes with the sign-in; the link goes out a step later, once the player has loaded, and
    // that step stores the silent sign-in. Only then is there a request to wait for.
    auto& h = device->harness();
    ASSERT_TRUE(device->pumpUntil([&] { return h.stored(store::Keys.gpgsAutoConnect) == nlohmann::json(true); }));
    ASSERT_TRUE(device->settle());  // the link has gone out and been answered
  }
  // The game-services player lives with the platform, not with the game: the new device has it too.
  std::filesystem::create_directories(documents(1));
  std::filesystem::copy_file(documents(0) / "gameServices.json", documents(1) / "gameServices.json");
  {
    gsc::reset();
    auto device = start(1);
    auto& h = device->harness();
    ASSERT_TRUE(device->pumpUntil([&] { return h.engine().scenes()->currentSceneName() == "scenes/1_create_user/scene"; }));
    gsc::loginOnFirstScreen();
    ASSERT_TRUE(device->pumpUntil([&] { return h.engine().scenes()->currentSceneName() == "scenes/2_menu_main/scene"; }));
    EXPECT_EQ(storedText(h, store::Keys.id), objectId);
    EXPECT_EQ(storedText(h, store::Keys.user), name);
    EXPECT_FALSE(storedText(h, store::Keys.token).empty());
    ASSERT_TRUE(device->settle());
  }
  // A device whose player was never linked: refused with the message, and signed out.
  {
    gsc::reset();
    auto device = start(2);
    auto& h = device->harness();
    ASSERT_TRUE(device->pumpUntil([&] { return h.engine().scenes()->currentSceneName() == "scenes/1_create_user/scene"; }));
    gsc::loginOnFirstScreen();
    ASSERT_TRUE(device->pumpUntil([&] { return h.engine().scenes()->overlayName() == "UI/kirvoPopup"; }));
    ASSERT_TRUE(device->settle());
    EXPECT_EQ(storedText(h, store::Keys.id), "");
    EXPECT_FALSE(h.engine().gameServices().isSignedIn());
  }
}

}  // namespace
}  // namespace online
