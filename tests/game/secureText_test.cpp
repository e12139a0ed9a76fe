#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scripts/secureText.h"

TEST(SecureText, LettersAndDigitsOfTheAskedLengthAndNeverRepeated) {
  std::set<std::string> seen;
  std::set<char> characters;
  for (int i = 0; i < 400; ++i) {
    std::string text = scripts::secureRandomText(16);
    ASSERT_EQ(text.size(), 16u);
    for (char c : text) {
      ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << text;
      characters.insert(c);
    }
    EXPECT_TRUE(seen.insert(text).second) << "repeated " << text;
  }
  // 6,400 draws over 62 characters: every one of them turns up unless the draw is skewed.
  EXPECT_EQ(characters.size(), 62u);
  EXPECT_TRUE(scripts::secureRandomText(0).empty());
}
