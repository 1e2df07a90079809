#pragma once

#include "agent/DeviceToolHost.h"
#include "tools/SafeTools.h"

namespace nemi {

// Stands in for the tool router until it is built: the tool host runs the
// plain device tools, and answers every other tool as one this computer
// does not have.
inline void plugPlainTools(DeviceToolHost& host, SafeTools& tools)
{
    host.execute = [&tools](const ToolInvocation& invocation, std::shared_ptr<CancelToken>,
                       DeviceToolHost::Completion done) {
        done(tools.run(invocation.call.tool, invocation.call.args, PolicyEngine::defaultBlocklist()));
    };
    host.supports = [](const QString& tool) { return SafeTools::handled().contains(tool); };
}

} // namespace nemi
