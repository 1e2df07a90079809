#include "core/policy/GuardFacts.h"

#include "core/policy/HostRules.h"
#include "core/text/UnicodeScalars.h"

#include <algorithm>
#include <string_view>

namespace nemi {

namespace {

constexpr qsizetype clipboardClassLength = 16000;
constexpr qsizetype clipboardHostLength = 2000;

constexpr std::array<std::u16string_view, 5> textInputRoles
    = {u"AXTextField", u"AXTextArea", u"AXComboBox", u"AXSearchField", u"AXSecureTextField"};

constexpr std::array<std::u16string_view, 13> pressableRoles = {u"AXButton", u"AXCheckBox", u"AXRadioButton",
    u"AXPopUpButton", u"AXMenuButton", u"AXMenuItem", u"AXMenuBarItem", u"AXLink", u"AXDisclosureTriangle",
    u"AXDockItem", u"AXSegmentedControl", u"AXTabButton", u"AXToolbarButton"};

template <std::size_t N>
bool roleAmong(const std::optional<QString>& role, const std::array<std::u16string_view, N>& roles)
{
    return role && std::any_of(roles.begin(), roles.end(), [&](std::u16string_view entry) {
        return QStringView(*role) == QStringView(entry.data(), static_cast<qsizetype>(entry.size()));
    });
}

} // namespace

QString AppContext::leaseKey() const
{
    if (bundleID && !bundleID->isEmpty()) {
        return bundleID->toLower();
    }
    if (pid) {
        return QStringLiteral("pid:") + QString::number(*pid);
    }
    return QStringLiteral("unknown");
}

QString rawValue(SheetInfo::Kind kind)
{
    switch (kind) {
    case SheetInfo::Kind::sheet:
        return QStringLiteral("sheet");
    case SheetInfo::Kind::dialog:
        return QStringLiteral("dialog");
    case SheetInfo::Kind::systemDialog:
        return QStringLiteral("systemDialog");
    }
    return {};
}

bool ElementProbe::isTextInput() const
{
    return subrole == QStringLiteral("AXSearchField") || roleAmong(role, textInputRoles);
}

bool ElementProbe::isSecureField() const
{
    return isSecure || subrole == QStringLiteral("AXSecureTextField");
}

bool ElementProbe::isActionable() const
{
    return roleAmong(role, pressableRoles);
}

GuardConfig::GuardConfig(const QSet<QString>& ownBundleIDs, std::optional<std::int32_t> ownPID)
    : m_ownPID(ownPID)
{
    for (const QString& id : ownBundleIDs) {
        m_ownBundleIDs.insert(id.toLower());
    }
}

const GuardConfig& GuardConfig::standard()
{
    static const GuardConfig config({}, std::nullopt);
    return config;
}

ClipboardFacts ClipboardFacts::of(const std::optional<QString>& text, bool isConcealed)
{
    if (!text) {
        return {isConcealed, TypedTextClass::long_, {}};
    }
    const QString classed = unicodeScalarPrefix(*text, clipboardClassLength);
    return {isConcealed, TypedTextClassifier::classify(classed),
        HostRules::namedHosts(unicodeScalarPrefix(classed, clipboardHostLength))};
}

} // namespace nemi
