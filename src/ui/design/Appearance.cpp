#include "ui/design/Appearance.h"

#include "platform/SystemColorScheme.h"

namespace nemi {

Appearance::Appearance(SystemColorScheme& system, QObject* parent)
    : QObject(parent)
    , system_(system)
{
    connect(&system_, &SystemColorScheme::changed, this, [this] {
        if (!override_) {
            Q_EMIT changed();
        }
    });
}

ColorScheme Appearance::scheme() const
{
    return override_.value_or(system_.scheme());
}

void Appearance::setOverride(std::optional<ColorScheme> scheme)
{
    const ColorScheme before = this->scheme();
    override_ = scheme;
    if (this->scheme() != before) {
        Q_EMIT changed();
    }
}

} // namespace nemi
