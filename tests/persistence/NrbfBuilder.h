/*
 * Appends raw bytes to a public vector through chained calls; the larger records are put together
 * from Byte(), Int32() and String(). Nothing is checked, neither ids, counts nor order, so a test
 * can write a damaged message as easily as a sound one. The caller adds the member values after
 * Int32Class() and closes with End().
 */
#pragma once
// Builds [MS-NRBF] byte sequences record by record, for messages the game never writes.
#include <cstdint>
#include <string_view>
#include <vector>

namespace sky::test {

class NrbfBuilder {
 public:
  NrbfBuilder& Byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  NrbfBuilder& Int32(int32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  NrbfBuilder& String(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // Seven bits a byte, lowest first, with the top bit meaning that more follow: 300 becomes AC
    // 02. The do loop gives an empty string its one zero byte.
    do {
      const auto low = static_cast<uint8_t>(n & 0x7f);
      n >>= 7;
      Byte(n ? (low | 0x80) : low);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  NrbfBuilder& Header(int32_t rootId = 1) { return Byte(0x00).Int32(rootId).Int32(-1).Int32(1).Int32(0); }
  NrbfBuilder& Library(int32_t id, std::string_view name) { return Byte(0x0C).Int32(id).String(name); }
  NrbfBuilder& End() { return Byte(0x0B); }
  // ClassWithMembersAndTypes whose members are all primitive Int32; the values follow.
  NrbfBuilder& Int32Class(int32_t id, std::string_view name, const std::vector<std::string_view>& members,
                          int32_t libraryId) {
    Byte(0x05).Int32(id).String(name).Int32(static_cast<int32_t>(members.size()));
    for (auto m : members) String(m);
    for (size_t i = 0; i < members.size(); ++i) Byte(0);
    for (size_t i = 0; i < members.size(); ++i) Byte(8);
    return Int32(libraryId);
  }

  std::vector<uint8_t> bytes;
};

}  // namespace sky::test
