/*
 * Checks that a GameData record is encoded to a fixed byte sequence and that decoding gives back
 * the same five numbers, or a status and an error text when it cannot. Encode() supplies
 * well-formed input, while NrbfBuilder writes other layouts and damaged messages. Three outcomes
 * are told apart: Decoded with data, OtherRoot for a sound message whose root is not a GameData,
 * and Malformed. Error texts are matched by fragment, so rewording one in the decoder can break
 * these tests.
 */
#include "persistence/GameDataMessage.h"

#include "NrbfBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>

namespace sky {
namespace {

using test::NrbfBuilder;
using Status = GameDataMessage::Status;

const std::vector<std::string_view> kMembers = {"balance", "maxBalance", "levelsUnlocked", "unlockedSoldier",
                                                "selectedSoldier"};

std::vector<uint8_t> ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(SKY_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  // A file that cannot be opened gives an empty vector, so a wrong data path shows up as a byte
  // mismatch and not as an exception.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records 3 to 5 of a record holding the constructor's values, written out by hand.
std::vector<uint8_t> DefaultClassRecords() {
  NrbfBuilder b;
  b.Byte(0x05).Int32(1).Byte(8);
  for (char c : std::string_view("GameData")) b.Byte(static_cast<uint8_t>(c));
  b.Int32(5);
  for (auto m : kMembers) b.String(m);
  // Five zeros mark the members as primitive, then five eights give the primitive type Int32.
  for (uint8_t x : {0, 0, 0, 0, 0, 8, 8, 8, 8, 8}) b.Byte(x);
  b.Int32(2);
  // Values are little-endian: 7F 96 98 00 is 0x0098967F, or 9999999, the default maxBalance. The
  // final 0B is the end record.
  for (uint8_t x : {0x00, 0x00, 0x00, 0x00, 0x7F, 0x96, 0x98, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                    0x00, 0x00, 0x00, 0x00, 0x0B})
    b.Byte(x);
  return b.bytes;
}

TEST(GameDataMessage, DefaultRecordMatchesTheCheckedInFileByteForByte) {
  const std::vector<uint8_t> bytes = GameDataMessage::Encode(GameData{});
  EXPECT_EQ(bytes, ReadDataFile("GameData-defaults.bin"));
  // The 142 bytes are 17 for the header, 6 for the library record without its name, 98 for the
  // class record, 20 for the values and 1 for the end. The name has 8 + 55 = 63 characters, so its
  // length prefix stays one byte; from 128 on it would take two and the sum would change.
  EXPECT_EQ(bytes.size(), 142 + GameDataMessage::kLibraryName.size());
  EXPECT_EQ(GameDataMessage::kLibraryName.size(), std::string_view("Skyswing").size() + 55);

  const std::vector<uint8_t> tail = DefaultClassRecords();
  ASSERT_EQ(tail.size(), 98u + 20u + 1u);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));
}

TEST(GameDataMessage, RoundTripsExtremeValues) {
  const GameData cases[] = {
      // balance, maxBalance, levelsUnlocked, unlockedSoldier, selectedSoldier
      {},
      {-1, -9999999, -2, -3, -4},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, INT_MAX, 0, -1, 1},
  };
  for (const GameData& d : cases) {
    const auto decoded = GameDataMessage::Decode(GameDataMessage::Encode(d));
    ASSERT_EQ(decoded.status, Status::Decoded) << decoded.error;
    EXPECT_EQ(*decoded.data, d);
  }
}

TEST(GameDataMessage, EveryTruncationIsAnErrorThatSaysSo) {
  const std::vector<uint8_t> bytes = GameDataMessage::Encode(GameData{1, 2, 3, 4, 5});
  // The loop stops one short of the full size, since the whole message is valid. Length 0 counts
  // as truncated as well.
  for (size_t n = 0; n < bytes.size(); ++n) {
    const auto decoded = GameDataMessage::Decode(std::span(bytes.data(), n));
    EXPECT_EQ(decoded.status, Status::Malformed) << "length " << n;
    EXPECT_NE(decoded.error.find("truncated"), std::string::npos) << "length " << n << ": " << decoded.error;
  }
}

TEST(GameDataMessage, AnyChangedByteIsDecodedOrRejectedSafely) {
  const std::vector<uint8_t> original = GameDataMessage::Encode(GameData{});
  for (size_t i = 0; i < original.size(); ++i) {
    for (uint8_t v : {0x00, 0x01, 0x05, 0x0B, 0x7F, 0x80, 0xFF}) {
      std::vector<uint8_t> bytes = original;
      bytes[i] = v;
      const auto decoded = GameDataMessage::Decode(bytes);
      // The outcome depends on which byte was hit, so only the pairing is checked: the error text
      // is empty exactly when the status is Decoded. Where v equals the byte already there, the
      // message is unchanged.
      EXPECT_EQ(decoded.status == Status::Decoded, decoded.error.empty()) << "byte " << i;
    }
  }
}

TEST(GameDataMessage, LoadsTheClassFromAnyLibrary) {
  const std::string longName(300, 'x');  // a two-byte length prefix
  for (std::string_view library : {std::string_view("OtherBuild, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null"),
                                   std::string_view(""), std::string_view(longName)}) {
    const GameData d{7, 8, 9, 10, 11};
    const auto decoded = GameDataMessage::Decode(GameDataMessage::Encode(d, library));
    ASSERT_EQ(decoded.status, Status::Decoded) << decoded.error;
    EXPECT_EQ(*decoded.data, d);
  }
}

// Messages that another writer could produce for the same record.
TEST(GameDataMessage, ReadsOtherLayoutsOfTheSameRecord) {
  // Values follow the order of this record's own names, so 5, 99, 1, 3, 2, 4 becomes {1, 2, 3, 4,
  // 5} only if members are matched by name and 99 is dropped. The root, id 3, is not the first
  // object.
  NrbfBuilder reordered;  // members in another order, an extra member, the library declared later
  reordered.Header(3)
      .Library(9, "Lib")
      .Int32Class(5, "Other", {"x"}, 9).Int32(0)
      .Library(4, "Another")
      .Int32Class(3, "GameData", {"selectedSoldier", "extra", "balance", "levelsUnlocked", "maxBalance", "unlockedSoldier"}, 4)
      .Int32(5).Int32(99).Int32(1).Int32(3).Int32(2).Int32(4)
      .End();

  NrbfBuilder shared;  // the root reuses the class of an earlier object
  shared.Header(2).Library(1, "L").Int32Class(1, "GameData", kMembers, 1);
  for (int i = 0; i < 5; ++i) shared.Int32(0);
  // Record 01 names object 2 and takes its class layout from object 1, so only the values come
  // after it. Object 1 holds zeros, which would fail the comparison if it were returned instead of
  // the root.
  shared.Byte(0x01).Int32(2).Int32(1).Int32(1).Int32(2).Int32(3).Int32(4).Int32(5).End();

  NrbfBuilder untyped;  // ClassWithMembers: every value is a typed primitive record
  untyped.Header(1).Library(2, "L").Byte(0x03).Int32(1).String("GameData").Int32(5);
  for (auto m : kMembers) untyped.String(m);
  untyped.Int32(2);
  // Each value carries its own record type and primitive type, because this class record lists no
  // member types.
  for (int v = 1; v <= 5; ++v) untyped.Byte(0x08).Byte(8).Int32(v);
  untyped.End();

  for (const auto* b : {&reordered, &shared, &untyped}) {
    const auto decoded = GameDataMessage::Decode(b->bytes);
    ASSERT_EQ(decoded.status, Status::Decoded) << decoded.error;
    EXPECT_EQ(*decoded.data, (GameData{1, 2, 3, 4, 5}));
  }
}

TEST(GameDataMessage, ARootOfAnotherKindGivesNone) {
  NrbfBuilder otherClass;
  // The member names match GameData's exactly; the class name alone makes this another root.
  otherClass.Header().Library(2, "L").Int32Class(1, "PlayerData", kMembers, 2);
  for (int i = 0; i < 5; ++i) otherClass.Int32(i);
  otherClass.End();
  NrbfBuilder text;
  text.Header().Byte(0x06).Int32(1).String("GameData").End();
  NrbfBuilder array;
  array.Header().Byte(0x0F).Int32(1).Int32(2).Byte(8).Int32(1).Int32(2).End();

  const std::pair<const NrbfBuilder*, const char*> cases[] = {
      {&otherClass, "PlayerData"}, {&text, "string"}, {&array, "array"}};
  for (const auto& [b, word] : cases) {
    const auto decoded = GameDataMessage::Decode(b->bytes);
    EXPECT_EQ(decoded.status, Status::OtherRoot) << decoded.error;
    EXPECT_FALSE(decoded.data);
    EXPECT_NE(decoded.error.find(word), std::string::npos) << decoded.error;
  }
}

// A GameData in another build's form that is not usable, and damage of other kinds.
TEST(GameDataMessage, MalformedMessagesNameWhatIsWrong) {
  auto gameData = [](std::vector<std::string_view> members) {
    NrbfBuilder b;
    b.Header().Library(2, "L").Int32Class(1, "GameData", members, 2);
    for (size_t i = 0; i < members.size(); ++i) b.Int32(0);
    return b.End();
  };
  NrbfBuilder stringMember;
  stringMember.Header().Library(2, "L").Byte(0x05).Int32(1).String("GameData").Int32(5);
  for (auto m : kMembers) stringMember.String(m);
  // Type 1 is a string and takes no extra byte; the four 8s belong to the primitive members. The
  // first value then starts at byte 24 + 84 + 5 + 4 + 4 = 121, the position in the expected error.
  stringMember.Byte(1).Byte(0).Byte(0).Byte(0).Byte(0).Byte(8).Byte(8).Byte(8).Byte(8).Int32(2);
  stringMember.Byte(0x06).Int32(7).String("rich").Int32(0).Int32(0).Int32(0).Int32(0).End();
  NrbfBuilder trailing = gameData(kMembers);
  trailing.Byte(0);
  NrbfBuilder noLibrary;
  noLibrary.Header().Int32Class(1, "GameData", kMembers, 2);
  NrbfBuilder noRoot;
  noRoot.Header(4).End();
  NrbfBuilder hugeArray;
  hugeArray.Header().Byte(0x0F).Int32(1).Int32(INT_MAX).Byte(8).End();
  NrbfBuilder deep;  // object arrays nested far deeper than any real file
  deep.Header();
  for (int i = 0; i < 10000; ++i) deep.Byte(0x10).Int32(i + 10).Int32(1);
  NrbfBuilder version;
  version.Byte(0x00).Int32(1).Int32(-1).Int32(2).Int32(0).End();
  NrbfBuilder wrapped;  // a library name whose 5-byte length is 2^32: it must not read as 0
  // Seven bits per byte put the set bit of the last 0x10 at 28 + 4 = 32. A 32-bit length would
  // lose it, and the message would then read as a valid record with an empty library name.
  wrapped.Header().Byte(0x0C).Int32(2).Byte(0x80).Byte(0x80).Byte(0x80).Byte(0x80).Byte(0x10);
  wrapped.Int32Class(1, "GameData", kMembers, 2);
  for (size_t i = 0; i < kMembers.size(); ++i) wrapped.Int32(0);
  wrapped.End();
  NrbfBuilder nulls;
  nulls.Header().Byte(0x10).Int32(1).Int32(2).Byte(0x0D).Byte(3).End();

  // The records from gameData() start their class at byte 24, after 17 for the header and 7 for
  // the library. A missing member is reported there, a repeated one at its second value: with six
  // members the first value is at 24 + 108 = 132 and the second at 136.
  const std::pair<NrbfBuilder, const char*> cases[] = {
      {gameData({"balance", "maxBalance", "levelsUnlocked", "unlockedSoldier"}), "at byte 24: GameData has no member 'selectedSoldier'"},
      {gameData({"balance", "balance", "maxBalance", "levelsUnlocked", "unlockedSoldier", "selectedSoldier"}), "at byte 136: GameData has the member 'balance' twice"},
      {stringMember, "at byte 121: the member 'balance' of GameData is not an Int32"},
      {trailing, "1 bytes follow the end"},
      {noLibrary, "library 2"},
      {noRoot, "root object 4"},
      {hugeArray, "array length 2147483647"},
      {deep, "nested"},
      {version, "version 2.0"},
      {nulls, "overruns"},
      {wrapped, "the length of the library name is out of range"},
  };
  for (const auto& [b, expected] : cases) {
    const auto decoded = GameDataMessage::Decode(b.bytes);
    EXPECT_EQ(decoded.status, Status::Malformed);
    EXPECT_NE(decoded.error.find(expected), std::string::npos) << "expected \"" << expected << "\" in: " << decoded.error;
  }
}

}  // namespace
}  // namespace sky
