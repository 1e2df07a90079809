#pragma once

#include "core/tools/ToolReply.h"

#include <expected>

namespace nemi {

// A building block's outcome in computer use: go on with a value, or answer
// the call at once with the reply.
template <typename T>
using OrReply = std::expected<T, ToolReply>;

} // namespace nemi
