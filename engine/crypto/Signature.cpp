/*
 * Signs and verifies messages with Ed25519 keys given as text. Both directions load the key
 * through readKey, run OpenSSL's one-shot call on the whole message, and carry the 64-byte
 * signature as Base64. Unusable keys and library failures end in nullopt or false, not in an
 * exception. Key, context and BIO handles free themselves on every return path.
 */
#include "engine/crypto/Signature.h"

#include "engine/crypto/Base64.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <vector>

namespace engine::crypto {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Takes either a PEM block or the Base64 of the 32 raw key bytes, and returns a null Key when
// neither can be read. Callers must test it before use.
Key readKey(std::string_view setting, bool isPrivate) {
  const std::string_view s = trimmed(setting);
  Key none(nullptr, EVP_PKEY_free);
  if (s.empty()) return none;
  if (s.find("-----BEGIN") != std::string_view::npos) {
    Bio bio(BIO_new_mem_buf(s.data(), static_cast<int>(s.size())), BIO_free);
    if (!bio) return none;
    EVP_PKEY* k = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                            : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    Key key(k, EVP_PKEY_free);
    // PEM can hold other kinds of key, such as RSA, so the type is checked here; the raw form
    // below fixes it by construction.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return none;
    return key;
  }
  const auto raw = fromBase64(s);
  if (!raw || raw->size() != 32) return none;
  const unsigned char* bytes = raw->data();
  EVP_PKEY* k = isPrivate ? EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes, raw->size())
                          : EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes, raw->size());
  return Key(k, EVP_PKEY_free);
}

}  // namespace

std::optional<std::string> signEd25519(std::string_view privateKey, std::string_view message) {
  Key key = readKey(privateKey, true);
  if (!key) return std::nullopt;
  MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // The digest argument stays null because Ed25519 does its own hashing and OpenSSL rejects a
  // separate one.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return std::nullopt;
  Bytes sig(64);
  // Goes in as the room available and comes out as the length written.
  std::size_t len = sig.size();
  if (EVP_DigestSign(ctx.get(), sig.data(), &len, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size()) != 1) {
    return std::nullopt;
  }
  sig.resize(len);
  return toBase64(sig);
}

bool verifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature) {
  Key key = readKey(publicKey, false);
  // The strict decoder refuses whitespace, so a trailing newline has to go first.
  const auto sig = fromBase64(trimmed(signature));
  if (!key || !sig || sig->size() != 64) return false;
  MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // Only 1 means a match; 0 and negative error codes both become false.
  return EVP_DigestVerify(ctx.get(), sig->data(), sig->size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace engine::crypto
