#include <gtest/gtest.h>

#include "engine/data/Json.h"

using nlohmann::json;

TEST(Json, ParseNeverThrowsAndTellsGarbageFromNull) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"{\"a\":1,\"b\":[true,null]}", true},
      {"  false ", true},
      {"\"O'Neil \\\"Q\\\" \\\\\"", true},
      {"20.0", true},
      {"null", true},
      {"", false},
      {"{", false},
      {"nul", false},
      {"tru", false},
      {"[1,", false},
      {"\"unterminated", false},
      {"{\"a\":1} trailing", false},
      {"\"\xff\xfe\"", false},  // invalid UTF-8 inside a string
      {std::string(100000, '['), false},
      {std::string("1\0", 2), false},
  };
  for (const auto& c : cases) {
    std::optional<json> v;
    EXPECT_NO_THROW(v = engine::json::parse(c.text)) << c.text.substr(0, 40);
    EXPECT_EQ(v.has_value(), c.valid) << c.text.substr(0, 40);
  }
  EXPECT_EQ(engine::json::parse("false"), json(false));
  EXPECT_EQ(engine::json::parseValue("false"), json(false));  // false is a value, not "nothing"
  EXPECT_EQ(engine::json::parseValue("0"), json(0));
  ASSERT_TRUE(engine::json::parse("null").has_value());
  EXPECT_TRUE(engine::json::parse("null")->is_null());
  EXPECT_FALSE(engine::json::parseValue("null").has_value());
  EXPECT_FALSE(engine::json::parseValue("garbage").has_value());
}

TEST(Json, EncodeRoundTripsAndSurvivesBadUtf8) {
  const json values[] = {
      json("O'Neil \"Q\" \\ tab\t line\n"),
      json("Åsa 忍者 Русский"),
      json(false),
      json(-3.25),
      json(9007199254740993LL),
      json{{"title", "T"}, {"message", "M"}, {"n", 2}},
      json::array({1, "two", nullptr}),
  };
  for (const auto& v : values) {
    std::string text;
    EXPECT_NO_THROW(text = engine::json::encode(v));
    EXPECT_EQ(engine::json::parse(text), v) << text;
  }
  std::string encoded;
  EXPECT_NO_THROW(encoded = engine::json::encode(json(std::string("bad \xff byte"))));
  auto back = engine::json::parse(encoded);
  ASSERT_TRUE(back.has_value()) << encoded;
  EXPECT_EQ(back->get<std::string>(), "bad \xEF\xBF\xBD byte");
}
