#include "overlay/MotionPreferences.h"

#include "platform/SettingsStore.h"

#include <QVariant>

namespace nemi {

CatSize MotionPreferences::catSize() const
{
    const QVariant stored = defaults_->value(QStringLiteral("catSize"));
    if (!stored.isValid()) {
        return CatSize::regular;
    }
    if (stored.typeId() == QMetaType::QString) {
        if (const auto named = fromRaw<CatSize>(stored.toString())) {
            return *named;
        }
    }
    bool isNumber = false;
    const double multiplierValue = stored.toDouble(&isNumber);
    return CatSizes::nearest(isNumber ? multiplierValue : 0);
}

bool MotionPreferences::flag(const QString& key) const
{
    return defaults_->value(key).toBool();
}

MotionSettings MotionPreferences::motionSettings() const
{
    return {flag(QStringLiteral("tossCat")), flag(QStringLiteral("roams"))};
}

} // namespace nemi
