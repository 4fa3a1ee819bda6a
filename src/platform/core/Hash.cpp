/*
 * Stops the build if StableHash no longer gives its expected starting value.
 */
#include "platform/core/Hash.h"

namespace sky {
static_assert(StableHash("") == static_cast<int32_t>(2166136261u));
}
