/*
 * Turns the first six characters of a colour string into three channels between 0 and 1, stopping
 * at the first pair that does not parse.
 */
#include "persistence/CarData.h"

#include <cctype>

namespace sky {
namespace {

constexpr int kPairCount = 3;        // red, green, blue
constexpr float kChannelMax = 255;   // a byte's largest value

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two characters as one byte: both digits, or one digit with white space before or after it.
std::optional<int> ParsePair(std::string_view pair) {
  // Works on a view, so trimming copies nothing. The cast to unsigned char matters because isspace
  // is undefined for negative values.
  std::string_view digits = pair;
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front()))) digits.remove_prefix(1);
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) digits.remove_suffix(1);
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    // "1F" gives 1 * 16 + 15 = 31, while " A" is trimmed to one digit and gives 10.
    value = value * 16 + d;
  }
  return value;
}

}  // namespace

CarData::ColorResult CarData::HexToColor(std::string_view hex) {
  // This check keeps every substr below within the string.
  if (hex.size() < 2 * kPairCount)
    return {std::nullopt, "colour \"" + std::string(hex) + "\" has fewer than six characters"};
  float channels[kPairCount] = {};
  for (int i = 0; i < kPairCount; ++i) {
    const std::string_view pair = hex.substr(2 * static_cast<size_t>(i), 2);
    const std::optional<int> value = ParsePair(pair);
    if (!value)
      return {std::nullopt, "colour \"" + std::string(hex) + "\": \"" + std::string(pair) + "\" is not a hexadecimal byte"};
    // "FF8000" becomes 1, 128 / 255 (about 0.502) and 0.
    channels[i] = static_cast<float>(*value) / kChannelMax;
  }
  return {Color(channels[0], channels[1], channels[2], 1.0f), {}};
}

}  // namespace sky
