#pragma once

#include "core/tools/ToolInvocation.h"
#include "core/tools/ToolReply.h"
#include "platform/CancelToken.h"

#include <memory>

namespace nemi {

// What runs one computer-use call. The router hands it every such call on the
// executor queue; it blocks there while it waits for approvals, paw strikes
// and the screen, and answers cancelled soon after the token is.
class ComputerExecuting {
public:
    virtual ~ComputerExecuting() = default;

    virtual ToolReply process(const ToolInvocation& invocation, const std::shared_ptr<CancelToken>& cancel) = 0;
};

} // namespace nemi
