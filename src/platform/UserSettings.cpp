#include "platform/UserSettings.h"

#include <QVariant>

namespace nemi {

template <>
bool Setting<bool>::read(const SettingsStore& store) const
{
    const QVariant stored = store.value(key.toString());
    return stored.isValid() ? stored.toBool() : byDefault;
}

template <>
void Setting<bool>::write(SettingsStore& store, const bool& value) const
{
    store.setValue(key.toString(), value);
}

template <>
CatSize Setting<CatSize>::read(const SettingsStore& store) const
{
    const QVariant stored = store.value(key.toString());
    if (!stored.isValid()) {
        return byDefault;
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

template <>
void Setting<CatSize>::write(SettingsStore& store, const CatSize& value) const
{
    store.setValue(key.toString(), multiplier(value));
}

} // namespace nemi
