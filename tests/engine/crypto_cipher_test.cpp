// The deterministic cipher: round trips, a format pinned by an independent implementation, and rejection of
// everything it did not produce itself.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/crypto/Cipher.h"

using engine::crypto::Cipher;

namespace {

constexpr const char* kPhrase = "abcdefghij";
const std::string kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Key derivation is deliberately slow, so the suite shares one.
const Cipher& cipher() {
  static const Cipher c(kPhrase);
  return c;
}

std::string longText() {
  std::string s;
  for (int i = 0; s.size() < 100000; ++i) s += "line " + std::to_string(i) + " \xE5\xBF\x8D\xE8\x80\x85\n";
  return s;
}

std::vector<std::string> texts() {
  return {"",
          "a",
          "20",
          "shuriken",
          "suitBrowneShadow",  // exactly one block
          "exactly fifteen",
          "seventeen bytes!!",
          "{\"count\":20}",
          "\xC3\xA5\xC3\xA4\xC3\xB6 \xD0\xBD\xD0\xB8\xD0\xBD\xD0\xB4\xD0\xB7\xD1\x8F \xE5\xBF\x8D\xE8\x80\x85 \xF0\x9F\xA5\xB7",
          std::string("nul\0inside\0", 11),
          longText()};
}

std::size_t commonPrefix(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

TEST(Cipher, RoundTripsEveryKindOfText) {
  for (const auto& t : texts()) {
    SCOPED_TRACE(t.substr(0, 40));
    const std::string out = cipher().encipher(t);
    // Base64 of a 16-byte IV and the padded blocks.
    const std::size_t raw = 16 + (t.size() / 16 + 1) * 16;
    EXPECT_EQ(out.size(), (raw + 2) / 3 * 4);
    EXPECT_EQ(out.find_first_not_of(kBase64 + "="), std::string::npos);
    const auto back = cipher().decipher(out);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, t);
  }
}

TEST(Cipher, MatchesTheFormatAsComputedIndependently) {
  // From Python's hashlib (PBKDF2, HMAC) and the openssl command line (AES-256-CBC), following the stated
  // construction: files written by one build must stay readable by the next.
  struct Vector {
    const char* phrase;
    std::string text;
    const char* out;
  };
  const std::vector<Vector> vectors = {
      {"abcdefghij", "shuriken", "tfc8+riI9n6aPfyoszPL3ssJ4I2e/s6ng/LIqmEA2z8="},
      {"abcdefghij", "", "4kGReXmuhLSMAdaA9/MOKYh2h7vLAaic0a+sJ1kMBzg="},
      {"abcdefghij", "20", "hYrNxbICSqWNGuFM+d4VdTd4LQMBgM6o5pjgVqhM9Mo="},
      {"qwertyuiop", "\xE5\xBF\x8D\xE8\x80\x85 ninja", "jGfFwZmUrNaUoS4FOAUtafGCnNlm7OR56YZfYzMNadc="},
      // A phrase that fills the HMAC block exactly, and one longer than it (hashed first).
      {"pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp", "shuriken",
       "ivvQBVCy6Sp9pGCVpg9RjT57tNxOWMu1iO6TB7EJ9B4="},
      {"long phrase long phrase long phrase long phrase long phrase long phrase long phrase long phrase long phrase ",
       "shuriken", "pWg1aK5jHQ15F4hzY1U5OGw2IOfeqdF//1pbqpadqeY="},
  };
  for (const auto& v : vectors) {
    const Cipher c(v.phrase);
    EXPECT_EQ(c.encipher(v.text), v.out) << v.text;
    EXPECT_EQ(c.decipher(v.out), v.text);
  }
}

TEST(Cipher, IsDeterministicAcrossCallsAndInstances) {
  const Cipher other(kPhrase);
  const Cipher copy = cipher();
  for (const auto& t : texts()) {
    const std::string out = cipher().encipher(t);
    EXPECT_EQ(cipher().encipher(t), out);
    EXPECT_EQ(other.encipher(t), out);
    EXPECT_EQ(copy.encipher(t), out);
  }
}

TEST(Cipher, DifferentTextsGiveUnrelatedOutputs) {
  // Pairs a fixed IV would betray: equal first blocks, or near-equal short texts.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"20", "21"},
      {"shuriken", "shuriken "},
      {"aaaaaaaaaaaaaaaaX", "aaaaaaaaaaaaaaaaY"},
      {"revivePower", "revivePower2"},
      {"{\"count\":1}", "{\"count\":2}"},
  };
  for (const auto& [a, b] : pairs) {
    const std::string ea = cipher().encipher(a), eb = cipher().encipher(b);
    // Three shared leading bytes would already be a 1 in 16 million chance.
    EXPECT_LT(commonPrefix(ea, eb), 4u) << a << " / " << b;
  }
  std::set<std::string> outs;
  for (const auto& t : texts()) outs.insert(cipher().encipher(t));
  EXPECT_EQ(outs.size(), texts().size());
}

TEST(Cipher, AnyEditOfTheCipherTextReadsAsNothing) {
  for (const std::string plain : {"", "20", "shuriken", "a text of three blocks, forty bytes long"}) {
    const std::string good = cipher().encipher(plain);
    ASSERT_TRUE(cipher().decipher(good));
    int tried = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
      for (int c = 0; c < 256; ++c) {
        if (static_cast<char>(c) == good[i]) continue;
        std::string bad = good;
        bad[i] = static_cast<char>(c);
        ++tried;
        EXPECT_FALSE(cipher().decipher(bad)) << "byte " << i << " set to " << c << " in " << good;
      }
    }
    EXPECT_EQ(tried, static_cast<int>(good.size()) * 255);
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(cipher().decipher(good.substr(0, n))) << n;
    for (const char* tail : {"A", "AAAA", "====", " ", "\n"}) EXPECT_FALSE(cipher().decipher(good + tail)) << tail;
  }
}

TEST(Cipher, CellsCopiedBetweenTextsReadAsNothing) {
  // The IV of one text with the blocks of another, as an edited store file would have them.
  const std::string a = cipher().encipher("revivePower"), b = cipher().encipher("katana");
  ASSERT_EQ(a.size(), b.size());
  // 16 bytes of IV end inside the 22nd Base64 character, so splice at 24 (18 bytes) in both directions.
  EXPECT_FALSE(cipher().decipher(a.substr(0, 24) + b.substr(24)));
  EXPECT_FALSE(cipher().decipher(b.substr(0, 24) + a.substr(24)));
}

TEST(Cipher, AWrongPhraseOrSaltReadsAsNothing) {
  const Cipher wrongPhrase("abcdefghik");
  const Cipher wrongSalt(kPhrase, "another.app");
  for (int i = 0; i < 300; ++i) {
    // Many texts, so that some land on valid padding under the wrong key: only the IV check stops those.
    const std::string out = cipher().encipher("item" + std::to_string(i));
    EXPECT_FALSE(wrongPhrase.decipher(out)) << i;
    EXPECT_FALSE(wrongSalt.decipher(out)) << i;
  }
}

TEST(Cipher, GarbageReadsAsNothing) {
  const std::vector<std::string> garbage = {
      "",
      "not base64 at all!",
      "AAAA",
      "shuriken",
      std::string(44, 'A'),                                     // 32 zero bytes: well formed, never enciphered
      "tfc8+riI9n6aPfyoszPL3ssJ4I2e/s6ng/LIqmEA2z8",            // a quad short of its padding
      "tfc8+riI9n6aPfyoszPL3ssJ4I2e/s6ng/LIqmEA2z8=\n",
      "tfc8+riI9n6aPfyoszPL3ssJ4I2e/s6ng/LIqmEA2z9=",           // same bytes if unused bits were ignored
      "tfc8+riI9n6aPfyoszPL3ssJ4I2e/s6ng/LIqmEA2z8=tfc8+riI9n6a",
      "tfc8+riI9n6aPfyoszPL3ssJ4I2e/s6ng/LIqmE=A2z8",           // padding in the middle
  };
  for (const auto& g : garbage) EXPECT_FALSE(cipher().decipher(g)) << g;
}

TEST(Cipher, TheOutputNeverShowsThePlainText) {
  // Containment is checked for texts of six bytes and more; a shorter text can turn up in 44 random
  // characters by chance, so those are only checked for equality.
  const std::vector<std::string> plain = {"20",          "0",           "shuriken",       "smokeBombs",
                                          "suitZaradGi", "dragonWings", "{\"count\":20}", "revivePower5"};
  for (const auto& t : plain) {
    const std::string out = cipher().encipher(t);
    EXPECT_NE(out, t);
    if (t.size() >= 6) {
      EXPECT_EQ(out.find(t), std::string::npos) << t;
    }
  }
}
