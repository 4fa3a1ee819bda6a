/*
 * Checks the values a fresh CarData holds and how HexToColor turns text into a colour. A result
 * carries either a colour, with each byte divided by 255 and alpha 1, or an error text that quotes
 * the input.
 */
#include "persistence/CarData.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

TEST(CarData, ConstructorValues) {
  const CarData car;
  EXPECT_EQ(car.carID, 0);
  EXPECT_EQ(car.carName, "");
  EXPECT_EQ(car.maxUpgrade, 4);
  EXPECT_FALSE(car.unlocked);
  EXPECT_FLOAT_EQ(car.carAccel, 2000);
  EXPECT_FLOAT_EQ(car.carSpeed, 150);
  EXPECT_FLOAT_EQ(car.handelling, 0.05f);
  EXPECT_FLOAT_EQ(car.grip, 10);
}

TEST(CarData, HexToColorReadsThreeBytePairs) {
  struct Case {
    const char* hex;
    int r, g, b;
  };
  const Case cases[] = {
      // hex        red  green blue
      {"FF8000", 255, 128, 0},
      {"ff8000", 255, 128, 0},
      {"00aBcD", 0, 171, 205},
      {" F 0 1", 15, 0, 1},      // white space before or after a digit
      {"102030FFxyz", 16, 32, 48},  // after the sixth character nothing is read
  };
  for (const Case& c : cases) {
    const auto result = CarData::HexToColor(c.hex);
    ASSERT_TRUE(result.color) << c.hex << ": " << result.error;
    EXPECT_EQ(*result.color, Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f)) << c.hex;
  }
}

TEST(CarData, HexToColorRejectsBadText) {
  // Five characters are too few, and a pair of two blanks has no digit, so "FF80 " and "  0000"
  // fail although a single blank beside a digit passes. A sign is refused too.
  for (const char* hex : {"#FF8000", "FF80", "", "GG0000", "FF80 ", "  0000", "-1FF00"}) {
    const auto result = CarData::HexToColor(hex);
    EXPECT_FALSE(result.color) << hex;
    EXPECT_NE(result.error.find(hex), std::string::npos) << result.error;
  }
}

}  // namespace
}  // namespace sky
