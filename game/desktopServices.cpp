/*
 * Builds the koban catalogue as JSON text and hands the engine a desktop store that sells from it,
 * together with desktop adverts for three named networks. The engine owns both services once they
 * are set.
 */
#include "desktopServices.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/kirvoVillageBankPopup.h"
#include "engine/core/Engine.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/DesktopStore.h"
#include "scripts/chartboost_interstitials.h"

namespace game {

std::string desktopStoreCatalogue(const std::string& packageIdentifier) {
  struct Pack {
    const char* title;
    double price;
  };
  static constexpr Pack kPacks[] = {{"1000 Kobans", 0.99},   {"3000 Kobans", 2.49},   {"10000 Kobans", 6.99},
                                    {"20000 Kobans", 12.99}, {"50000 Kobans", 29.99}, {"200000 Kobans", 99.99}};
  nlohmann::json products = nlohmann::json::array();
  const auto ids = UI::kobanProductIds(packageIdentifier);
  // Ids and packs pair by position: ids[2] is sold as 10000 Kobans at 6.99. The id list must keep
  // the order of kPacks and never outgrow its six entries.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Consumable, so that the same pack can be bought again.
    products.push_back({{"id", ids[i]}, {"title", kPacks[i].title}, {"description", "A purse of kobans"},
                        {"price", kPacks[i].price}, {"consumable", true}});
  }
  return nlohmann::json{{"currency", "EUR"}, {"products", products}}.dump();
}

void installDesktopServices(engine::Engine& engine) {
  const auto& settings = engine.settings();
  engine.setStore(std::make_unique<engine::DesktopStore>(
      desktopStoreCatalogue(UI::packageIdentifier()), settings.text("storeSigningKey", "")));
  namespace ads = scripts::chartboost_interstitials;
  engine.setAdverts(std::make_unique<engine::DesktopAds>(
      std::vector<std::string>{ads::kNetworkA, ads::kNetworkB, ads::kNetworkC}));
}

}  // namespace game
