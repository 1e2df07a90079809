#include "core/policy/TaintRules.h"

#include "core/policy/AppRules.h"
#include "core/policy/HostRules.h"
#include "core/policy/SensitivePath.h"
#include "core/policy/TypedTextClassifier.h"
#include "core/text/UnicodeScalars.h"

namespace nemi::TaintRules {

namespace {

// Browsers and system prompts are where any task works; they taint nothing
// by themselves.
bool taints(AppKind kind)
{
    return isBlocked(kind) || kind == AppKind::messaging || kind == AppKind::notes;
}

} // namespace

std::vector<TaintSource> sources(const std::optional<AppContext>& app, const std::optional<QString>& ocrText)
{
    std::vector<TaintSource> found;
    if (app && app->bundleID) {
        const auto kind = AppRules::kind(*app->bundleID);
        if (kind && taints(*kind)) {
            found.push_back(TaintSource::sensitiveApp(app->bundleID->toLower()));
        }
    }
    if (app && app->urlHost && HostRules::isSensitive(*app->urlHost)) {
        found.push_back(TaintSource::sensitiveHost(HostRules::normalize(*app->urlHost)));
    }
    if (ocrText && !ocrText->isEmpty()
        && TypedTextClassifier::secretKind(unicodeScalarPrefix(*ocrText, screenTextLength))) {
        found.push_back(TaintSource::secretOnScreen());
    }
    return found;
}

std::optional<TaintSource> source(QStringView path, QStringView home)
{
    if (SensitivePath::classify(path, home) == PathSensitivity::none) {
        return std::nullopt;
    }
    return TaintSource::sensitiveFile();
}

} // namespace nemi::TaintRules
