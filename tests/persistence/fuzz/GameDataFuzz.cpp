// libFuzzer entry for the save-file reader: any bytes must decode or be rejected without
// touching memory outside the buffer, and a decoded record must survive a round trip.
#include "persistence/GameDataMessage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sky::GameDataMessage;
  const auto decoded = GameDataMessage::Decode(std::span(data, size));
  if (decoded.status == GameDataMessage::Status::Decoded) {
    if (!decoded.data || !decoded.error.empty()) std::abort();
    const auto again = GameDataMessage::Decode(GameDataMessage::Encode(*decoded.data));
    if (again.status != GameDataMessage::Status::Decoded || again.data != decoded.data) std::abort();
  } else if (decoded.error.empty() || decoded.data) {
    std::abort();
  }
  return 0;
}
