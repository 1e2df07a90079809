#pragma once

#include "core/pet/CatSize.h"
#include "platform/SettingsStore.h"

#include <QString>
#include <QStringView>

namespace nemi {

// One setting the user keeps: its key in the store and what it is while
// nothing is stored there. Read and written only through its accessors,
// which know how its type is stored.
template <typename T>
struct Setting {
    QStringView key;
    T byDefault;

    T read(const SettingsStore& store) const;
    void write(SettingsStore& store, const T& value) const;
    // Whether a change the store reports is this setting's.
    bool is(const QString& changedKey) const { return changedKey == key; }
};

// A stored on/off setting is what it says; a value that is no bool reads as
// Qt converts it.
template <>
bool Setting<bool>::read(const SettingsStore& store) const;
template <>
void Setting<bool>::write(SettingsStore& store, const bool& value) const;
// A size is stored as its multiplier; a size's name, as earlier versions
// stored it, is read too, and any other number gives the nearest size.
template <>
CatSize Setting<CatSize>::read(const SettingsStore& store) const;
template <>
void Setting<CatSize>::write(SettingsStore& store, const CatSize& value) const;

// The user's settings that the model, the overlay and the agent read, each
// with its key, type and default, in one place.
namespace UserSettings {

// The cat wanders and hops about on its own.
inline constexpr Setting<bool> hopAround{u"hopAround", false};
// A released cat flies on with the throw instead of staying put.
inline constexpr Setting<bool> tossCat{u"tossCat", false};
// The cat chooses among all its activities on its own.
inline constexpr Setting<bool> roams{u"roams", false};
// Nemi may look at the screen and drive the input without a card each time.
inline constexpr Setting<bool> computerControlEnabled{u"computerControlEnabled", false};
inline constexpr Setting<CatSize> catSize{u"catSize", CatSizes::defaultSize};

} // namespace UserSettings

} // namespace nemi
