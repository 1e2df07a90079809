#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// The tabs of the home window. The raw value is both the stored form and
// the tab's id.
enum class HomeTab {
    chats,
    cats,
    create,
    settings,
};

QString rawValue(HomeTab tab);

template <>
inline constexpr std::array allCases<HomeTab> = {
    HomeTab::chats,
    HomeTab::cats,
    HomeTab::create,
    HomeTab::settings,
};

} // namespace nemi
