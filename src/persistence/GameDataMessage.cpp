/*
 * Converts a GameData to and from the bytes of a save message. Encode writes the records by hand
 * through a small little-endian Writer, while Decode leaves the parsing to NrbfReader and then
 * looks up the members it needs by name. The member name table, Values and the GameData built at
 * the end of Decode share one order and have to change together.
 */
#include "persistence/GameDataMessage.h"

#include "persistence/NrbfReader.h"

#include <array>

namespace sky {
namespace {

constexpr uint8_t kHeaderRecord = 0x00;
constexpr uint8_t kClassWithMembersAndTypes = 0x05;
constexpr uint8_t kMessageEnd = 0x0B;
constexpr uint8_t kBinaryLibrary = 0x0C;
constexpr uint8_t kPrimitiveType = 0;
constexpr uint8_t kInt32Type = 8;
// The header names this id as the root and the class record carries the same id; that match is how
// a reader finds the GameData.
constexpr int32_t kRootId = 1;
constexpr int32_t kHeaderId = -1;
constexpr int32_t kLibraryId = 2;

// Encode writes the values in this order without repeating the names, so entry i here must
// describe entry i of Values.
constexpr std::array<std::string_view, 5> kMemberNames = {"balance", "maxBalance", "levelsUnlocked",
                                                          "unlockedSoldier", "selectedSoldier"};

std::array<int32_t, 5> Values(const GameData& d) {
  return {d.balance, d.maxBalance, d.levelsUnlocked, d.unlockedSoldier, d.selectedSoldier};
}

class Writer {
 public:
  void Byte(uint8_t b) { bytes.push_back(b); }
  void Int32(int32_t v) {
    // The unsigned copy makes the shifts plain bit moves, lowest byte first: 513 is written as 01
    // 02 00 00 and -1 as four FF bytes.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
  }
  // A 7-bit-encoded byte length, then the bytes.
  void String(std::string_view s) {
    auto length = static_cast<uint32_t>(s.size());
    // Runs at least once, so an empty string still gets its zero length byte. A length of 300 is
    // written as AC 02: the low seven bits 2C with the continuation bit set, then 300 >> 7 = 2.
    do {
      const auto low = static_cast<uint8_t>(length & 0x7f);
      length >>= 7;
      Byte(length ? (low | 0x80) : low);
    } while (length);
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> bytes;
};

std::string Quoted(std::string_view s) {
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted.push_back('\'');
  quoted.append(s);
  quoted.push_back('\'');
  return quoted;
}

std::string DescribeRoot(const NrbfReader::Root& root) {
  switch (root.kind) {
    case NrbfReader::RootKind::String: return "the root object is a string, not a GameData";
    case NrbfReader::RootKind::Array: return "the root object is an array, not a GameData";
    case NrbfReader::RootKind::Class: break;
  }
  return "the root object is of class " + Quoted(root.className) + ", not GameData";
}

std::string AtByte(size_t offset) { return "at byte " + std::to_string(offset) + ": "; }

// Finds the Int32 member of that name; fills error when it is missing, doubled or not an
// Int32, with the byte offset of the member's value, or of the record when it is missing.
std::optional<int32_t> FindInt32(const NrbfReader::Root& root, std::string_view name, std::string& error) {
  const NrbfReader::Member* found = nullptr;
  // The loop goes on after a match so that a second member of the same name is noticed. Members
  // with other names are passed over, and their order does not matter.
  for (const auto& m : root.members) {
    if (m.name != name) continue;
    if (found) {
      error = AtByte(m.offset) + "GameData has the member " + Quoted(name) + " twice";
      return std::nullopt;
    }
    found = &m;
  }
  if (!found) error = AtByte(root.offset) + "GameData has no member " + Quoted(name);
  else if (!found->isInt32) error = AtByte(found->offset) + "the member " + Quoted(name) + " of GameData is not an Int32";
  if (!found || !found->isInt32) return std::nullopt;
  return found->int32Value;
}

}  // namespace

std::vector<uint8_t> GameDataMessage::Encode(const GameData& data, std::string_view libraryName) {
  Writer w;
  w.Byte(kHeaderRecord);
  w.Int32(kRootId);
  w.Int32(kHeaderId);
  w.Int32(1);  // major version
  w.Int32(0);  // minor version

  // The library record has to come before the class record, because NrbfReader rejects a class
  // whose library is not yet declared.
  w.Byte(kBinaryLibrary);
  w.Int32(kLibraryId);
  w.String(libraryName);

  w.Byte(kClassWithMembersAndTypes);
  w.Int32(kRootId);
  w.String(kClassName);
  w.Int32(static_cast<int32_t>(kMemberNames.size()));
  for (std::string_view name : kMemberNames) w.String(name);
  // All the member type bytes come first, then all the primitive type bytes; the two loops cannot
  // be merged into pairs.
  for (size_t i = 0; i < kMemberNames.size(); ++i) w.Byte(kPrimitiveType);
  for (size_t i = 0; i < kMemberNames.size(); ++i) w.Byte(kInt32Type);
  w.Int32(kLibraryId);

  for (int32_t v : Values(data)) w.Int32(v);
  w.Byte(kMessageEnd);
  // w.bytes is a member of a local, not a local itself, so without std::move it would be copied.
  return std::move(w.bytes);
}

GameDataMessage::Decoded GameDataMessage::Decode(std::span<const uint8_t> bytes) {
  const NrbfReader::Result read = NrbfReader::Read(bytes);
  if (!read.root) return {Status::Malformed, std::nullopt, read.error};
  const NrbfReader::Root& root = *read.root;
  // A well-formed message with another root gets its own status, so a caller can tell it from
  // damaged bytes.
  if (root.kind != NrbfReader::RootKind::Class || root.className != kClassName)
    return {Status::OtherRoot, std::nullopt, DescribeRoot(root)};
  std::array<int32_t, 5> values{};
  std::string error;
  for (size_t i = 0; i < kMemberNames.size(); ++i) {
    const std::optional<int32_t> v = FindInt32(root, kMemberNames[i], error);
    if (!v) return {Status::Malformed, std::nullopt, error};
    values[i] = *v;
  }
  return {Status::Decoded, GameData{values[0], values[1], values[2], values[3], values[4]}, {}};
}

}  // namespace sky
