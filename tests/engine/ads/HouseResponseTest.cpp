/*
 * Feeds JSON text straight to ParseHouseResponse, without a server, and checks the three outcomes:
 * fields read, values held to limits, and bodies refused by exception. The refusals are matched by
 * part of their message, so the reason is tested along with the failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/HouseResponse.h"

namespace engine {
namespace {

TEST(HouseResponse, ReadsEveryFieldOfAnAd) {
  const HouseResponse response = ParseHouseResponse(R"({"latencySeconds": 1.5, "ads": [{
      "id": "a", "advertiser": "Neon Drift", "title": "T", "body": "B", "url": "https://x.example/",
      "action": "Play", "image": "creatives/a.png", "value": 24000, "currency": "EUR", "seconds": 7,
      "reward": {"amount": 2.5, "type": "gems"}}]})");
  EXPECT_EQ(response.latencySeconds, 1.5);
  ASSERT_EQ(response.ads.size(), 1u);
  const HouseCreative& ad = response.ads[0];
  EXPECT_EQ(ad.advertiser, "Neon Drift");
  EXPECT_EQ(ad.url, "https://x.example/");
  EXPECT_EQ(ad.action, "Play");
  EXPECT_EQ(ad.image, "creatives/a.png");
  EXPECT_EQ(ad.paid.value, 24000);
  EXPECT_EQ(ad.paid.currencyCode, "EUR");
  EXPECT_EQ(ad.seconds, 7.0);
  EXPECT_EQ(ad.reward.amount, 2.5);
  EXPECT_EQ(ad.reward.type, "gems");
}

// An empty body, white space, an empty list and a missing list all mean no ads and are not errors.
TEST(HouseResponse, BlankOrEmptyAnswersHaveNoAdsAndLimitsHold) {
  EXPECT_TRUE(ParseHouseResponse("").ads.empty());
  EXPECT_TRUE(ParseHouseResponse(" \n").ads.empty());
  EXPECT_TRUE(ParseHouseResponse(R"({"ads": []})").ads.empty());
  EXPECT_TRUE(ParseHouseResponse("{}").ads.empty());
  const HouseResponse held = ParseHouseResponse(R"({"latencySeconds": 1e9, "ads": [{"image": "a.png", "seconds": -4}]})");
  // Out-of-range numbers are clamped rather than refused: a latency of 1e9 becomes 30 and a
  // duration of -4 becomes 0.
  EXPECT_EQ(held.latencySeconds, 30.0);
  EXPECT_EQ(held.ads[0].seconds, 0.0);
}

TEST(HouseResponse, AnAnswerThatCannotBeTrustedIsRefusedWithTheReason) {
  struct Case {
    const char* body;
    const char* said;
  };
  // The image is required, as the empty ad object fails on its path, and it must be a relative
  // path that stays below its folder.
  const Case cases[] = {
      {"[1, 2]", "the answer is not an object"},
      {"{\"ads\": 3}", "\"ads\" is not a list"},
      {"{\"ads\": [7]}", "an ad is not an object"},
      {"{\"ads\": [{\"image\": \"../../secret.png\"}]}", "bad image path \"../../secret.png\""},
      {"{\"ads\": [{\"image\": \"https://elsewhere.example/a.png\"}]}", "bad image path"},
      {"{\"ads\": [{\"image\": \"/etc/a.png\"}]}", "bad image path"},
      {"{\"ads\": [{}]}", "bad image path \"\""},
      {"{\"ads\": [{\"image\": \"a.png\", \"value\": \"lots\"}]}", "\"value\" is not a number"},
      {"{\"ads\": [{\"image\": \"a.png\", \"title\": 5}]}", "\"title\" is not text"},
      {"{\"ads\": [{\"image\": \"a.png\", \"reward\": 1}]}", "\"reward\" is not an object"},
      {"{\"ads\": [", "parse error"},
  };
  for (const Case& c : cases) {
    try {
      ParseHouseResponse(c.body);
      // Reached only if the parser returned, which for these bodies is itself the failure.
      ADD_FAILURE() << c.body << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << c.body << ": " << e.what();
    }
  }
  // Blank text is otherwise a valid answer with no ads, so a body of spaces one byte over the
  // limit can be refused for its size alone.
  EXPECT_THROW(ParseHouseResponse(std::string(kMaxHouseResponseBytes + 1, ' ')), std::runtime_error);
}

}  // namespace
}  // namespace engine
