#pragma once

#include "core/RawValue.h"
#include "core/policy/TypedTextClassifier.h"

#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace nemi {

// An app as the action guard sees it. The id is the one the rule tables use:
// whatever names a running Linux app maps it first.
struct AppContext {
    std::optional<QString> bundleID;
    std::optional<std::int32_t> pid;
    // The host of the page in front, when the app is a browser and the host
    // could be read.
    std::optional<QString> urlHost;

    // The key a task lease remembers the app by: the lower-cased id, else
    // "pid:" and the process id, else "unknown".
    QString leaseKey() const;

    bool operator==(const AppContext&) const = default;
};

// A sheet or dialog around an element.
struct SheetInfo {
    enum class Kind { sheet, dialog, systemDialog };

    Kind kind = Kind::dialog;
    std::optional<QString> defaultButton;
    std::optional<QString> text;

    bool operator==(const SheetInfo&) const = default;
};

template <>
inline constexpr std::array allCases<SheetInfo::Kind> = {
    SheetInfo::Kind::sheet,
    SheetInfo::Kind::dialog,
    SheetInfo::Kind::systemDialog,
};

// The case name ("systemDialog").
QString rawValue(SheetInfo::Kind kind);

// The accessibility facts of one element. Roles are the guard's role names
// ("AXButton", "AXSearchField"); the accessibility probe maps the desktop's
// own roles onto them.
struct ElementProbe {
    std::optional<QString> role;
    std::optional<QString> subrole;
    // Its own label, a labelled ancestor's for a part of a control, or a
    // list's selected row.
    std::optional<QString> label;
    bool isSecure = false;
    std::optional<SheetInfo> sheet;
    // The host of the web page that holds the element.
    std::optional<QString> urlHost;
    std::optional<std::int32_t> ownerPID;

    bool isTextInput() const;
    bool isSecureField() const;
    // One of the roles a press acts on: buttons, boxes, menus, links, tabs.
    bool isActionable() const;

    bool operator==(const ElementProbe&) const = default;
};

// What lies under one point a step acts on.
struct PointContext {
    // The app of the topmost window at the point.
    std::optional<AppContext> owner;
    std::optional<ElementProbe> element;
    // Text recognised right at the point, for an element without a label.
    std::optional<QString> ocrText;
    // Text recognised around the point.
    std::optional<QString> ocrContext;

    bool operator==(const PointContext&) const = default;
};

// What the guard knows about the program itself.
class GuardConfig {
public:
    // The ids are kept lower-cased.
    GuardConfig(const QSet<QString>& ownBundleIDs, std::optional<std::int32_t> ownPID);

    // No own apps and no own process: for callers that judge steps of no
    // session of their own.
    static const GuardConfig& standard();

    const QSet<QString>& ownBundleIDs() const { return m_ownBundleIDs; }
    std::optional<std::int32_t> ownPID() const { return m_ownPID; }

    bool operator==(const GuardConfig&) const = default;

private:
    QSet<QString> m_ownBundleIDs;
    std::optional<std::int32_t> m_ownPID;
};

// What the guard may know of the clipboard before a paste chord.
struct ClipboardFacts {
    // Copied from a password manager, marked as not to be shown.
    bool isConcealed = false;
    TypedTextClass kind = TypedTextClass::long_;
    QSet<QString> namedHosts;

    // Large clipboards are judged on their beginning: the class on the first
    // 16,000 scalars, the hosts on the first 2,000. Without text the class is
    // long and there are no hosts.
    static ClipboardFacts of(const std::optional<QString>& text, bool isConcealed);

    bool operator==(const ClipboardFacts&) const = default;
};

} // namespace nemi
