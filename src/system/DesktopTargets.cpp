#include "system/DesktopTargets.h"

#include "core/policy/ContextVocabulary.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace nemi {

namespace {

struct IconWalk {
    Accessibility& accessibility;
    const Uptime& uptime;
    double deadline;
    int budget = DesktopTargets::iconBudget;
    std::vector<DesktopIcon> found;

    // False once the budget or the deadline ends the whole walk.
    bool walk(const AXElement& element, int depth)
    {
        if (depth > DesktopTargets::iconDepth) {
            return true;
        }
        const auto children = accessibility.relatedAll(element, AXRelations::children);
        for (const AXElement& child : children.value_or(std::vector<AXElement>{})) {
            if (--budget < 1 || uptime() > deadline) {
                return false;
            }
            if (child && isIcon(child)) {
                continue;
            }
            if (child && !walk(child, depth + 1)) {
                return false;
            }
        }
        return true;
    }

    bool isIcon(const AXElement& element)
    {
        const auto role = accessibility.text(element, AXText::role);
        if (!role || (*role != QStringLiteral("AXImage") && *role != QStringLiteral("AXRow"))) {
            return false;
        }
        const auto title = accessibility.text(element, AXText::title);
        if (!title || title->isEmpty()) {
            return false;
        }
        const auto frame = accessibility.frame(element);
        if (!frame) {
            return false;
        }
        found.push_back({*title, *frame});
        return true;
    }
};

// Standardised, links resolved where the path exists.
QString resolvedFolder(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

// The folder the user's folders name as the desktop; none when they name
// none (the fallback would be the home folder) or it does not exist.
std::optional<QString> userDesktopFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || DesktopTargets::sameFolder(folder, QDir::homePath())) {
        return std::nullopt;
    }
    return folder;
}

} // namespace

DesktopTargets DesktopTargets::live(std::shared_ptr<Accessibility> accessibility,
    std::shared_ptr<DesktopInspection> desktop, std::function<std::optional<std::int32_t>()> desktopOwner)
{
    DesktopTargets targets;
    targets.icons = [accessibility, desktopOwner] {
        const auto owner = desktopOwner();
        if (!owner) {
            return std::vector<Icon>{};
        }
        const auto app = accessibility->application(*owner);
        return app ? iconsOf(*accessibility, *app, steadySeconds) : std::vector<Icon>{};
    };
    targets.trash = [icons = targets.icons] { return trashAmong(icons()); };
    targets.displays = [desktop] { return desktop->displays(); };
    targets.desktopFolder = userDesktopFolder();
    return targets;
}

std::optional<GlobalRect> DesktopTargets::iconFrame(const QString& filePath) const
{
    return liesOnDesktop(filePath) ? usableIcon(filePath, icons()) : std::nullopt;
}

std::optional<GlobalRect> DesktopTargets::iconFrame(const QString& filePath, const std::vector<Icon>& read) const
{
    return liesOnDesktop(filePath) ? usableIcon(filePath, read) : std::nullopt;
}

bool DesktopTargets::liesOnDesktop(const QString& filePath) const
{
    return desktopFolder && sameFolder(QFileInfo(filePath).absolutePath(), *desktopFolder);
}

std::optional<GlobalRect> DesktopTargets::usableIcon(const QString& filePath, const std::vector<Icon>& read) const
{
    const auto icon = DesktopIcons::match(QFileInfo(filePath).fileName(), shownName(filePath), read);
    if (!icon || !DesktopIcons::isUsable(icon->frame, displays(), DesktopIcons::smallestSide)) {
        return std::nullopt;
    }
    return icon->frame;
}

double DesktopTargets::scale(const GlobalRect& frame) const
{
    return DesktopIcons::scale(frame, displays());
}

std::vector<DesktopTargets::Icon> DesktopTargets::iconsOf(Accessibility& accessibility, const AXElement& app,
    const Uptime& uptime)
{
    if (!app) {
        return {};
    }
    IconWalk walk{accessibility, uptime, uptime() + iconDeadline};
    walk.walk(app, 0);
    return std::move(walk.found);
}

std::optional<GlobalRect> DesktopTargets::trashAmong(const std::vector<Icon>& icons)
{
    const auto trash = std::ranges::find_if(
        icons, [](const Icon& icon) { return ContextVocabulary::trashName().matches(FoldedText(icon.name)); });
    return trash == icons.end() ? std::nullopt : std::optional(trash->frame);
}

QString DesktopTargets::shownName(const QString& filePath)
{
    return QFileInfo(filePath).fileName();
}

bool DesktopTargets::sameFolder(const QString& a, const QString& b)
{
    return resolvedFolder(a) == resolvedFolder(b);
}

} // namespace nemi
