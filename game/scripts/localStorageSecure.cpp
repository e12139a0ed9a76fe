#include "scripts/localStorageSecure.h"

#include <algorithm>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Cipher.h"
#include "engine/data/Json.h"
#include "scripts/keyValueTable.h"
#include "scripts/wholeNumber.h"

namespace scripts::localStorageSecure {
namespace {

// Deriving the cipher's keys is deliberately slow, so one is kept for as long as the phrase stays the same;
// a derivation started ahead of need runs on a thread of its own and is collected by the first use.
struct CipherCache {
  std::string phrase;
  std::unique_ptr<engine::crypto::Cipher> cipher;
  std::string comingPhrase;
  std::future<std::unique_ptr<engine::crypto::Cipher>> coming;
};

CipherCache& cache() {
  static CipherCache c;
  return c;
}

std::optional<std::string> passPhrase() {
  auto phrase = engine::current().settings().text("passPhrase");
  if (!phrase || phrase->empty()) return std::nullopt;
  return phrase;
}

const engine::crypto::Cipher* cipher() {
  auto& c = cache();
  auto phrase = passPhrase();
  if (!phrase) {
    // Without a phrase the counts would lie in the file in clear: keep nothing rather than that.
    engine::log::print("localStorageSecure: no pass phrase is set; item counts are neither read nor kept");
    return nullptr;
  }
  if (c.cipher && c.phrase == *phrase) return c.cipher.get();
  if (c.coming.valid() && c.comingPhrase == *phrase) {
    c.cipher = c.coming.get();  // waits only for what is left of the derivation
    c.phrase = std::move(c.comingPhrase);
    return c.cipher.get();
  }
  c.cipher = std::make_unique<engine::crypto::Cipher>(*phrase);
  c.phrase = std::move(*phrase);
  return c.cipher.get();
}

KeyValueTable table() {
  return KeyValueTable(engine::current().device().documentsDirectory / "localStorageSecure.db");
}

int logLength(std::string_view key) { return static_cast<int>(key.size()); }

// Stored counts are whole numbers from 0; anything else (a flag, a text, a fraction) is no count.
std::optional<int> countOf(const nlohmann::json& value) {
  auto n = wholeNumber(value);
  if (!n) return std::nullopt;
  return static_cast<int>(std::clamp<std::int64_t>(*n, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void prepare() { cipher(); }

void finishBackground() {
  auto& c = cache();
  if (!c.coming.valid()) return;
  c.cipher = c.coming.get();
  c.phrase = std::move(c.comingPhrase);
}

void prepareInBackground() {
  // First, so that the library's clean-up at exit runs after the cache has waited for the derivation.
  engine::crypto::prepareLibrary();
  auto& c = cache();
  auto phrase = passPhrase();
  if (!phrase || (c.cipher && c.phrase == *phrase) || (c.coming.valid() && c.comingPhrase == *phrase)) return;
  c.comingPhrase = *phrase;
  c.coming = std::async(std::launch::async, [p = std::move(*phrase)] {
    auto derived = std::make_unique<engine::crypto::Cipher>(p);
    engine::crypto::releaseThreadState();
    return derived;
  });
}

int read(std::string_view itemKey) {
  if (itemKey.empty()) return 0;
  if (itemKey == Keys.suitNormal) return 1;
  const auto* c = cipher();
  if (!c) return 0;
  auto data = table().get(c->encipher(itemKey));
  if (!data) return 0;
  auto text = c->decipher(*data);
  auto value = text ? engine::json::parse(*text) : std::nullopt;
  auto count = value ? countOf(*value) : std::nullopt;
  if (!count) {
    engine::log::print("localStorageSecure: the count of \"%.*s\" does not decipher; read as 0", logLength(itemKey),
                       itemKey.data());
    return 0;
  }
  return *count;
}

void write(std::string_view itemKey, int count) {
  // The default suit is always owned and never stored.
  if (itemKey.empty() || itemKey == Keys.suitNormal) return;
  const auto* c = cipher();
  if (!c) return;
  const std::string name = c->encipher(itemKey);
  const std::string data = c->encipher(engine::json::encode(count < 0 ? 0 : count));
  if (name.empty() || data.empty() || !table().put(name, data)) {
    engine::log::print("localStorageSecure: \"%.*s\" was not written; the old count stays", logLength(itemKey),
                       itemKey.data());
  }
}

}  // namespace scripts::localStorageSecure
