#include "engine/crypto/Cipher.h"

// The one-block SHA-256 primitives are deprecated as an interface, not as code: the key derivation below
// needs them to skip the per-iteration context copies that make the library's own PBKDF2 slow.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>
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

// HMAC-SHA256 keyed once: the hash states after the inner and the outer padded key, so that each of the
// many iterations costs two block compressions and no allocation.
struct KeyedHmac {
  SHA256_CTX inner{}, outer{};

  explicit KeyedHmac(std::string_view key) {
    unsigned char block[SHA256_CBLOCK] = {};
    if (key.size() > sizeof block) {
      SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), block);
    } else {
      std::memcpy(block, key.data(), key.size());
    }
    unsigned char pad[SHA256_CBLOCK];
    for (std::size_t i = 0; i < sizeof pad; ++i) pad[i] = block[i] ^ 0x36;
    SHA256_Init(&inner);
    SHA256_Update(&inner, pad, sizeof pad);
    for (std::size_t i = 0; i < sizeof pad; ++i) pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&outer);
    SHA256_Update(&outer, pad, sizeof pad);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
  }
  ~KeyedHmac() {
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
  }

  // HMAC of a 32-byte message, in place: the message fills the last block with its padding and length
  // (one padded key block plus 32 bytes = 768 bits).
  void ofDigest(unsigned char* inOut) const {
    unsigned char block[SHA256_CBLOCK] = {};
    block[SHA256_DIGEST_LENGTH] = 0x80;
    block[SHA256_CBLOCK - 2] = 0x03;
    for (const SHA256_CTX* start : {&inner, &outer}) {
      std::memcpy(block, inOut, SHA256_DIGEST_LENGTH);
      SHA256_CTX c = *start;
      SHA256_Transform(&c, block);
      for (int w = 0; w < 8; ++w) {
        for (int b = 0; b < 4; ++b) inOut[w * 4 + b] = static_cast<unsigned char>(c.h[w] >> (24 - 8 * b));
      }
      OPENSSL_cleanse(&c, sizeof c);
    }
    OPENSSL_cleanse(block, sizeof block);
  }
};

// Block `index` (from 1) of PBKDF2-HMAC-SHA256 (RFC 8018): 32 bytes into `out`.
void pbkdf2Block(const KeyedHmac& mac, std::string_view salt, std::uint32_t index, int iterations,
                 unsigned char* out) {
  unsigned char u[SHA256_DIGEST_LENGTH];
  const unsigned char be[4] = {static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
                               static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
  SHA256_CTX c = mac.inner;
  SHA256_Update(&c, salt.data(), salt.size());
  SHA256_Update(&c, be, sizeof be);
  SHA256_Final(u, &c);
  c = mac.outer;
  SHA256_Update(&c, u, sizeof u);
  SHA256_Final(u, &c);
  OPENSSL_cleanse(&c, sizeof c);
  std::memcpy(out, u, sizeof u);
  for (int i = 1; i < iterations; ++i) {
    mac.ofDigest(u);
    for (std::size_t b = 0; b < sizeof u; ++b) out[b] ^= u[b];
  }
  OPENSSL_cleanse(u, sizeof u);
}

}  // namespace

Cipher::Cipher(std::string_view passPhrase, std::string_view salt) {
  const KeyedHmac mac(passPhrase);
  // The two keys are two independent blocks of the derivation: the second is derived beside the first.
  auto deriveSecond = [&] { pbkdf2Block(mac, salt, 2, kIterations, macKey_.data()); };
  std::future<void> second;
  try {
    second = std::async(std::launch::async, deriveSecond);
  } catch (const std::system_error&) {
    // No thread to be had: both on this one.
  }
  pbkdf2Block(mac, salt, 1, kIterations, encKey_.data());
  if (second.valid()) {
    second.get();
  } else {
    deriveSecond();
  }
  ready_ = true;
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
