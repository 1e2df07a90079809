#include "core/computer/LoopDetector.h"

#include <QStringList>

#include <algorithm>

namespace nemi {

QString LoopDetector::key(const ComputerAction& action)
{
    // The arguments' map is ordered by name already.
    QStringList parts;
    for (const auto& [name, value] : action.args()) {
        parts.append(name + QLatin1Char('=') + QString::fromUtf8(encodeJSONValue(value).value_or(QByteArray())));
    }
    return parts.join(QLatin1Char(','));
}

LoopSignal LoopDetector::record(const ComputerAction& action, std::uint64_t frameHash)
{
    const Entry entry{key(action), frameHash};
    history_.push_back(entry);
    if (history_.size() > window) {
        history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(window));
    }
    const auto repeats = static_cast<int>(std::count(history_.begin(), history_.end(), entry));
    return LoopSignal{repeats >= threshold ? repeats : 0};
}

} // namespace nemi
