#pragma once

#include <QString>

#include <optional>

namespace nemi {

// An AT-SPI role in the names the safety rules use.
struct MappedRole {
    QString role;
    std::optional<QString> subrole;

    bool operator==(const MappedRole&) const = default;
};

// The one place AT-SPI roles meet the rules' names. atspiRole is an
// AtspiRole; topLevel says the element is a child of its application, where
// a plain filler (a bare Qt widget shown as a window) is a window.
MappedRole mapAtspiRole(int atspiRole, bool topLevel);

} // namespace nemi
