#pragma once

#include "core/tools/ToolReply.h"

#include <ostream>

namespace nemi {

// How a reply shows in a test's failure: its code and its text.
inline void PrintTo(const ToolReply& reply, std::ostream* out)
{
    *out << rawValue(reply.code).toStdString() << ": " << reply.output.toStdString();
}

} // namespace nemi
