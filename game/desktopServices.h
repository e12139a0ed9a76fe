#pragma once
// The desktop stand-ins for the phone's app store and advert networks, set up from the settings: the store
// sells the koban packs under the app's package identifier and signs its receipts with storeSigningKey.
#include <string>

namespace engine {
class Engine;
}

namespace game {

// The desktop store's catalogue: the six koban packs, titles starting with their amounts.
std::string desktopStoreCatalogue(const std::string& packageIdentifier);

void installDesktopServices(engine::Engine& engine);

}  // namespace game
