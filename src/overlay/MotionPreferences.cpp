#include "overlay/MotionPreferences.h"

#include "platform/SettingsStore.h"

#include <QVariant>

namespace nemi {

namespace {

const QString hopAroundKey = QStringLiteral("hopAround");

} // namespace

MotionPreferences::MotionPreferences(SettingsStore& defaults)
    : defaults_(&defaults)
    , hopsAround_(flag(hopAroundKey))
{
    watch_ = QObject::connect(defaults_, &SettingsStore::changed, [this](const QString& key) {
        if (key == hopAroundKey) {
            hopsAround_ = flag(hopAroundKey);
        }
    });
}

MotionPreferences::~MotionPreferences()
{
    QObject::disconnect(watch_);
}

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
