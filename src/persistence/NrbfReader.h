#pragma once
// Reads a binary object-graph message in the [MS-NRBF] record format and reports what
// its root object is. Every record kind that a serializer writes for plain data is
// walked (classes, strings, arrays, references, nulls, libraries), so the root is found
// wherever it sits. Any byte sequence is safe to hand in: a truncated or malformed message
// gives an error naming the record, the byte offset and what was wrong, and nothing is
// read outside the buffer. Method-call records are not supported.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sky {

class NrbfReader {
 public:
  static constexpr int kMaxNesting = 64;  // objects nested inline within objects

  enum class RootKind { Class, String, Array };
  struct Member {
    std::string name;
    bool isInt32 = false;  // a primitive Int32, inline or as a typed primitive record
    int32_t int32Value = 0;
    size_t offset = 0;     // of the member's value in the message
  };
  struct Root {
    RootKind kind = RootKind::Class;
    std::string className;    // for classes
    std::string libraryName;  // for classes of a declared library; empty for system classes
    std::vector<Member> members;
    size_t offset = 0;        // of the root object's record in the message
  };
  struct Result {
    std::optional<Root> root;  // set when the message was read
    std::string error;         // set when it was not
  };

  [[nodiscard]] static Result Read(std::span<const uint8_t> bytes);
};

}  // namespace sky
