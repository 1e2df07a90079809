// Feeds tool arguments as the service could send them to the device-tool
// policy, the sensitive-path rules and the argument redactor. None may crash;
// the redactor's summary stays one line and hides a lone password entirely;
// every decision holds together: a refusal is t3 and asks nothing, an
// approval is t2, and no decision is below the tool's own tier or the
// service's. The first byte picks the tool, the service's tier and whether
// the agent acts on its own; the rest is the JSON object of arguments.
#include "FuzzInput.h"
#include "core/policy/ArgsRedactor.h"
#include "core/policy/PolicyEngine.h"
#include "core/policy/SensitivePath.h"
#include "core/text/TextEdges.h"

#include <algorithm>
#include <array>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    using fuzz::check;
    const auto args = fuzz::argumentsAfterFirstByte(data, size);
    if (!args) {
        return 0;
    }
    static const std::array<QString, 16> tools = {QStringLiteral("read_file"), QStringLiteral("list_dir"),
        QStringLiteral("open_file"), QStringLiteral("reveal_file"), QStringLiteral("move_file"),
        QStringLiteral("move_files"), QStringLiteral("copy_file"), QStringLiteral("rename_file"),
        QStringLiteral("trash_file"), QStringLiteral("close_app"), QStringLiteral("open_url"),
        QStringLiteral("computer"), QStringLiteral("paste_text"), QStringLiteral("empty_trash"),
        QStringLiteral("enter_password"), QStringLiteral("frobnicate")};
    static const QString home = QStringLiteral("/home/ann");
    static const PolicyEngine engine(PolicyEngine::defaultBlocklist(), home);
    static const ArgsRedactor redactor(QStringLiteral("fuzz-salt"));

    const QString& tool = tools[data[0] % tools.size()];
    const std::optional<RiskTier> serverRisk = riskTier((data[0] >> 4) % 5); // 4 gives none
    const QStringList paths = PolicyEngine::pathArguments(*args);
    const PolicyDecision decision = engine.evaluate({.tool = tool,
        .args = *args,
        .resolvedPaths = paths,
        .serverRisk = serverRisk,
        .autonomous = (data[0] & 0x80) != 0});
    check(decision.allow == (decision.tier != RiskTier::t3));
    check(decision.allow || (!decision.needsApproval && !decision.oncePerTask && decision.reason));
    check(!(decision.needsApproval || decision.oncePerTask) || decision.tier == RiskTier::t2);
    check(decision.tier >= std::max(PolicyEngine::localTier(tool), serverRisk.value_or(RiskTier::t0)));

    for (const QString& path : paths) {
        const PathSensitivity sensitivity = SensitivePath::classify(path, home);
        const std::optional<QString> label = SensitivePath::label(path, home);
        check((sensitivity == PathSensitivity::none) == !label.has_value());
        check(!label || !label->isEmpty());
        (void)PolicyEngine::fileRisk(path);
    }

    const QString line = redactor.summary(tool, *args);
    check(std::none_of(line.begin(), line.end(), isLineBreak));
    if (args->size() == 1 && args->begin()->first == u"password" && args->begin()->second.string()) {
        check(line == QStringLiteral("password=<") + redactor.fingerprint(*args->begin()->second.string()) + u'>');
    }
    return 0;
}
