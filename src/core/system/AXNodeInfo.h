#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace nemi {

// The attributes read from one accessibility element, in the role names the
// safety rules know ("AXButton", "AXStaticText"). A text is absent unless the
// element gave a non-empty one; the role-specific texts are read only for the
// roles that carry them.
struct AXNodeInfo {
    std::optional<QString> role;
    std::optional<QString> subrole;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> placeholder;
    std::optional<QString> help;
    // The value of a static text.
    std::optional<QString> staticValue;
    // The label of a sheet's or window's default button.
    std::optional<QString> defaultButton;
    // The address a web area shows.
    std::optional<QString> url;
    // The label of a list's first selected row.
    std::optional<QString> selectedRowLabel;
    // The static text inside a sheet or dialog.
    std::optional<QString> sheetText;
    std::optional<std::int32_t> pid;

    bool operator==(const AXNodeInfo&) const = default;
};

} // namespace nemi
