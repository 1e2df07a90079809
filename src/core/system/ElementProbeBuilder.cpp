#include "core/system/ElementProbeBuilder.h"

#include "core/policy/HostRules.h"
#include "core/text/UnicodeScalars.h"

#include <algorithm>
#include <array>

namespace nemi {

namespace {

// How far up a part of a control looks for the control it belongs to.
constexpr std::size_t controlSearchDepth = 3;

bool among(const std::optional<QString>& role, const auto& roles)
{
    return role && std::ranges::find(roles, *role) != roles.end();
}

// Trimmed and cut; absent when nothing is left.
std::optional<QString> cleaned(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return unicodeScalarPrefix(trimmed, ElementProbeBuilder::maxTextLength);
}

std::optional<SheetInfo::Kind> sheetKind(const AXNodeInfo& node)
{
    if (node.role == QStringLiteral("AXSheet")) {
        return SheetInfo::Kind::sheet;
    }
    if (node.role != QStringLiteral("AXWindow")) {
        return std::nullopt;
    }
    if (node.subrole == QStringLiteral("AXDialog")) {
        return SheetInfo::Kind::dialog;
    }
    if (node.subrole == QStringLiteral("AXSystemDialog")) {
        return SheetInfo::Kind::systemDialog;
    }
    return std::nullopt;
}

std::optional<SheetInfo> sheetAround(const std::vector<AXNodeInfo>& chain)
{
    for (const AXNodeInfo& node : chain) {
        if (const auto kind = sheetKind(node)) {
            return SheetInfo{*kind, cleaned(node.defaultButton), cleaned(node.sheetText)};
        }
    }
    return std::nullopt;
}

std::optional<QString> pageHost(const std::vector<AXNodeInfo>& chain)
{
    for (const AXNodeInfo& node : chain) {
        if (node.role != QStringLiteral("AXWebArea") || !node.url) {
            continue;
        }
        if (const auto parsed = HostRules::parse(*node.url); parsed && parsed->host) {
            return parsed->host;
        }
    }
    return std::nullopt;
}

} // namespace

bool ElementProbeBuilder::isPartRole(const std::optional<QString>& role)
{
    static const std::array roles = {QStringLiteral("AXStaticText"), QStringLiteral("AXImage"),
        QStringLiteral("AXGroup"), QStringLiteral("AXUnknown"), QStringLiteral("AXCell"), QStringLiteral("AXRow")};
    return among(role, roles);
}

bool ElementProbeBuilder::isListRole(const std::optional<QString>& role)
{
    static const std::array roles = {QStringLiteral("AXOutline"), QStringLiteral("AXTable"),
        QStringLiteral("AXList"), QStringLiteral("AXBrowser")};
    return among(role, roles);
}

std::optional<QString> ElementProbeBuilder::ownLabel(const AXNodeInfo& node)
{
    for (const auto* text : {&node.title, &node.description, &node.placeholder, &node.help, &node.staticValue}) {
        if (auto label = cleaned(*text)) {
            return label;
        }
    }
    return std::nullopt;
}

std::optional<ElementProbe> ElementProbeBuilder::make(const std::vector<AXNodeInfo>& chain)
{
    if (chain.empty()) {
        return std::nullopt;
    }
    const AXNodeInfo& element = chain.front();
    ElementProbe probe;
    probe.role = element.role;
    probe.subrole = element.subrole;
    probe.label = ownLabel(element);
    if (isListRole(element.role)) {
        if (auto row = cleaned(element.selectedRowLabel)) {
            probe.label = std::move(row);
        }
    }
    if (!probe.label || isPartRole(element.role)) {
        const auto ancestors = std::min(chain.size(), controlSearchDepth + 1);
        for (std::size_t i = 1; i < ancestors; ++i) {
            const AXNodeInfo& ancestor = chain[i];
            if (!ElementProbe{ancestor.role}.isActionable()) {
                continue;
            }
            probe.role = ancestor.role;
            if (ancestor.subrole) {
                probe.subrole = ancestor.subrole;
            }
            if (auto label = ownLabel(ancestor)) {
                probe.label = std::move(label);
            }
            break;
        }
    }
    probe.sheet = sheetAround(chain);
    probe.urlHost = pageHost(chain);
    probe.isSecure = probe.subrole == QStringLiteral("AXSecureTextField");
    probe.ownerPID = element.pid;
    return probe;
}

} // namespace nemi
