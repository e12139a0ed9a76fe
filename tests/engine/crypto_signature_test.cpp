// Ed25519 signatures: what the desktop game services sign, the backend's key checks; nothing else passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Signature.h"
#include "engine/services/DesktopGameServices.h"
#include "services_rig.h"
#include "support/TempDir.h"

namespace {

using engine::crypto::signEd25519;
using engine::crypto::verifyEd25519;

// The development pair the backend starts with.
nlohmann::json devKeys() {
  std::ifstream in(std::filesystem::path(QV_SOURCE_DIR) / "backend/config/dev-keys.json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str())["gameServices"];
}

// Keys, signatures and enciphered values all pass through this one base64; a lax decoding would let an
// altered text stand for the same bytes.
TEST(Base64, RoundTripsEveryTailLengthAndRefusesAnyOtherText) {
  for (const std::string& text : {std::string("a"), std::string("ab"), std::string("abc"), std::string("abcd"), std::string("\0\xff\x80", 3)}) {
    SCOPED_TRACE(text);
    const engine::crypto::Bytes bytes(text.begin(), text.end());
    EXPECT_EQ(engine::crypto::fromBase64(engine::crypto::toBase64(bytes)), bytes);
  }
  EXPECT_EQ(engine::crypto::toBase64({'a', 'b'}), "YWI=");
  for (const char* text : {"", "abc", "!!!!", "YW I", "YWI", "=YWI", "Y=WI", "YWJ=", "YR==", "YQ==YQ=="}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(engine::crypto::fromBase64(text));
  }
}

TEST(Signature, ASignatureVerifiesUnderItsPublicKeyAndNothingAltered) {
  const auto keys = devKeys();
  for (const char* form : {"developmentPrivateKey", "developmentPrivateKeyPem"}) {
    SCOPED_TRACE(form);
    auto sig = signEd25519(keys[form].get<std::string>(), "desktop:0011223344556677");
    ASSERT_TRUE(sig);
    EXPECT_EQ(engine::crypto::fromBase64(*sig)->size(), 64u);
    EXPECT_TRUE(verifyEd25519(keys["publicKey"].get<std::string>(), "desktop:0011223344556677", *sig));
    EXPECT_TRUE(verifyEd25519(keys["publicKeyPem"].get<std::string>(), "desktop:0011223344556677", *sig));
    EXPECT_FALSE(verifyEd25519(keys["publicKey"].get<std::string>(), "desktop:0011223344556678", *sig));
    std::string flipped = *sig;
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(verifyEd25519(keys["publicKey"].get<std::string>(), "desktop:0011223344556677", flipped));
  }
}

TEST(Signature, WhatIsNoEd25519KeyGivesNoSignature) {
  for (const char* key : {"", "not base64!", "AAAA", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(signEd25519(key, "x"));
    EXPECT_FALSE(verifyEd25519(key, "x", std::string(88, 'A')));
  }
}

TEST(DesktopGameServicesProof, ThePlayerCarriesAProofOfItsIdOnlyWithASigningKey) {
  const auto keys = devKeys();
  for (bool withKey : {true, false}) {
    SCOPED_TRACE(withKey ? "with key" : "without");
    qvtest::TempDir docs;
    qvtest::ServicesRig rig(docs.path());
    engine::DesktopGameServicesOptions o;
    if (withKey) o.signingKey = keys["developmentPrivateKey"].get<std::string>();
    rig.engine.setGameServices(std::make_unique<engine::DesktopGameServices>(o));
    auto& gs = rig.engine.gameServices();
    std::optional<engine::GamePlayer> loaded;
    gs.init({});
    gs.login(true, {});
    rig.frame(2);
    gs.loadLocalPlayer([&](const engine::GameServicesEvent& e) { loaded = e.player; });
    rig.frame(2);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->proof.empty(), !withKey);
    if (withKey) {
      EXPECT_TRUE(verifyEd25519(keys["publicKey"].get<std::string>(), loaded->playerId, loaded->proof));
    }
  }
}

}  // namespace
