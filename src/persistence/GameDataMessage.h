#pragma once
// The save file's bytes: one [MS-NRBF] message whose root object is a GameData.
// Encoding writes the fixed record sequence; decoding accepts the GameData class from any
// library, so a file written by another build of the game loads.
#include "persistence/GameData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class GameDataMessage {
 public:
  // The display name of the code module that defines GameData, written into the file.
  static constexpr std::string_view kLibraryName = "Skyswing, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr std::string_view kClassName = "GameData";

  enum class Status { Decoded, OtherRoot, Malformed };
  struct Decoded {
    Status status = Status::Malformed;
    std::optional<GameData> data;  // when Decoded
    std::string error;             // what was wrong, when OtherRoot or Malformed
  };

  static std::vector<uint8_t> Encode(const GameData& data, std::string_view libraryName = kLibraryName);
  [[nodiscard]] static Decoded Decode(std::span<const uint8_t> bytes);
};

}  // namespace sky
