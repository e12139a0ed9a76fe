#include "engine/crypto/Cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/crypto/Base64.h"

namespace engine::crypto {
namespace {

constexpr std::size_t kBlock = 16;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

bool syntheticIv(const std::array<unsigned char, 32>& macKey, std::string_view text, unsigned char* iv) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLen = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  if (!HMAC(EVP_sha256(), macKey.data(), static_cast<int>(macKey.size()), data, text.size(), mac, &macLen)) {
    return false;
  }
  std::copy(mac, mac + kBlock, iv);
  OPENSSL_cleanse(mac, sizeof mac);
  return macLen >= kBlock;
}

}  // namespace

Cipher::Cipher(std::string_view passPhrase, std::string_view salt) {
  unsigned char keys[64];
  ready_ = PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                             kIterations, EVP_sha256(), sizeof keys, keys) == 1;
  std::copy(keys, keys + 32, encKey_.begin());
  std::copy(keys + 32, keys + 64, macKey_.begin());
  OPENSSL_cleanse(keys, sizeof keys);
}

Cipher::~Cipher() {
  OPENSSL_cleanse(encKey_.data(), encKey_.size());
  OPENSSL_cleanse(macKey_.data(), macKey_.size());
}

std::string Cipher::encipher(std::string_view text) const {
  if (!ready_ || text.size() > static_cast<std::size_t>(INT32_MAX) - 2 * kBlock) return {};
  Bytes out(kBlock + text.size() + kBlock);
  if (!syntheticIv(macKey_, text, out.data())) return {};
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  int n1 = 0, n2 = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, encKey_.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data() + kBlock, &n1, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + kBlock + n1, &n2) != 1) {
    return {};
  }
  out.resize(kBlock + static_cast<std::size_t>(n1 + n2));
  return toBase64(out);
}

std::optional<std::string> Cipher::decipher(std::string_view text) const {
  if (!ready_) return std::nullopt;
  const auto raw = fromBase64(text);
  // The IV and at least one whole block, in whole blocks.
  if (!raw || raw->size() < 2 * kBlock || raw->size() % kBlock != 0) return std::nullopt;
  const unsigned char* iv = raw->data();
  const std::size_t bodyLen = raw->size() - kBlock;
  std::string plain(bodyLen + kBlock, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(plain.data());
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  int n1 = 0, n2 = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, encKey_.data(), iv) != 1 ||
      EVP_DecryptUpdate(ctx.get(), dst, &n1, raw->data() + kBlock, static_cast<int>(bodyLen)) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), dst + n1, &n2) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  plain.resize(static_cast<std::size_t>(n1 + n2));
  unsigned char expected[kBlock];
  const bool genuine = syntheticIv(macKey_, plain, expected) && CRYPTO_memcmp(expected, iv, kBlock) == 0;
  if (!genuine) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

void prepareLibrary() { OPENSSL_init_crypto(0, nullptr); }

void releaseThreadState() { OPENSSL_thread_stop(); }

}  // namespace engine::crypto
