#include "tools/ToolRouter.h"

#include "core/system/DesktopIcons.h"

#include <QFileInfo>

namespace nemi {

namespace {

QRectF rectOf(const GlobalRect& frame)
{
    return {frame.x, frame.y, frame.w, frame.h};
}

// Seconds between the landings of one tool's icons.
constexpr double landingSpacing = 0.2;

} // namespace

ToolReply ToolRouter::trashed(const Result<QString>& moved, const QString& item)
{
    if (!moved) {
        return ToolReply::failed(QStringLiteral("Could not move it to the Trash: ") + moved.error().message);
    }
    return ToolReply::ok(QStringLiteral("Moved ") + QFileInfo(item).fileName() + QStringLiteral(" to Trash."));
}

ToolRouter::Lift ToolRouter::liftOf(const QString& file, const GlobalRect& frame) const
{
    return {file, frame, m_parts.pictures.picture(file, QSizeF(frame.w, frame.h), m_parts.desktop.scale(frame))};
}

std::optional<GlobalRect> ToolRouter::trashTarget() const
{
    return usable(m_parts.desktop.trash(), DesktopIcons::smallestSide);
}

void ToolRouter::trash(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done)
{
    const std::optional<QString> path = m_parts.tools.safePath(argument(invocation.call, QStringLiteral("path")), false);
    if (!path) {
        done(SafeTools::outsideHome());
        return;
    }
    if (!isThere(*path)) {
        done(ToolReply::failed(QStringLiteral("Not found.")));
        return;
    }
    // The place is judged again as the item goes, after any paw strike.
    const auto trashNow = [this, approval = approvalOf(invocation)](const QString& item) {
        if (const std::optional<ToolReply> refusal = m_parts.tools.runRefusal(
                approval ? &*approval : nullptr, {item})) {
            return *refusal;
        }
        return trashed(trashes(item), item);
    };
    if (!pet() || !m_visits.claim(invocation.call.task, visitLimit)) {
        done(trashNow(*path));
        return;
    }
    std::optional<GlobalPoint> point;
    std::optional<Lift> lift;
    if (invocation.screenAllowed) {
        // One walk of the desktop finds the file's icon, else the Trash among
        // the same icons.
        const std::vector<DesktopIcon> icons = m_parts.desktop.icons();
        if (const std::optional<GlobalRect> icon = m_parts.desktop.iconFrame(*path, icons)) {
            point = centre(icon);
            lift = liftOf(*path, *icon);
        } else {
            point = centre(usable(DesktopTargets::trashAmong(icons), DesktopIcons::smallestSide));
        }
    }
    paw(
        point, std::move(cancel), std::move(lift),
        [this, trashNow, item = *path](bool, std::optional<int> flight) {
            const QSet<QString> names = namesOf(item);
            const ToolReply reply = trashNow(item);
            settle(flight, names, Place{Place::Kind::trash, {}, false}, reply.code == ToolOutcome::ok, landingSpacing);
            return reply;
        },
        std::move(done));
}

void ToolRouter::move(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done)
{
    const std::optional<SafeTools::Approval> approval = approvalOf(invocation);
    const SafeTools::TransferPlan plan = m_parts.tools.planTransfer(argument(invocation.call, QStringLiteral("from")),
        argument(invocation.call, QStringLiteral("to")), false, approval ? &*approval : nullptr);
    if (const auto* refused = std::get_if<ToolReply>(&plan)) {
        done(*refused);
        return;
    }
    const SafeTools::Transfer transfer = std::get<SafeTools::Transfer>(plan);
    const auto moveIt = [this, transfer] {
        if (const std::optional<QString> error = m_parts.tools.make(transfer, false)) {
            return ToolReply::failed(QStringLiteral("Could not move: ") + *error);
        }
        return ToolReply::ok(QStringLiteral("moved to ") + m_parts.tools.displayPath(transfer.destination));
    };
    if (!pet() || !m_visits.claim(invocation.call.task, visitLimit)) {
        done(moveIt());
        return;
    }
    const std::optional<Place> to = place(transfer, {});
    std::optional<GlobalPoint> point;
    std::optional<Lift> lift;
    if (invocation.screenAllowed) {
        if (const std::optional<GlobalRect> icon = m_parts.desktop.iconFrame(transfer.source)) {
            point = centre(icon);
            if (to) {
                lift = liftOf(transfer.source, *icon);
            }
        }
    }
    paw(point, std::move(cancel), std::move(lift),
        [this, moveIt, source = transfer.source, to](bool, std::optional<int> flight) {
            const QSet<QString> names = namesOf(source);
            const ToolReply reply = moveIt();
            settle(flight, names, to, reply.code == ToolOutcome::ok, landingSpacing);
            return reply;
        },
        std::move(done));
}

void ToolRouter::emptyTrash(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done)
{
    if (!pet() || !m_visits.claim(invocation.call.task, visitLimit)) {
        done(emptiesTrash());
        return;
    }
    paw(invocation.screenAllowed ? centre(trashTarget()) : std::nullopt, std::move(cancel), std::nullopt,
        [this](bool, std::optional<int>) { return emptiesTrash(); }, std::move(done));
}

std::optional<ToolRouter::Place> ToolRouter::place(const SafeTools::Transfer& transfer, const QSet<QString>& made) const
{
    const QString folder = QFileInfo(transfer.destination).absolutePath();
    const std::optional<QString>& desktop = m_parts.desktop.desktopFolder;
    if (desktop && DesktopTargets::sameFolder(folder, *desktop)) {
        return std::nullopt;
    }
    return Place{Place::Kind::folder, folder, made.contains(folder) || !isThere(folder)};
}

void ToolRouter::settle(
    std::optional<int> flight, const QSet<QString>& names, const std::optional<Place>& to, bool moved, double spacing)
{
    if (!flight) {
        return;
    }
    if (!moved || !to) {
        onMain([id = *flight](ToolRouter& router) {
            if (const auto cat = router.pet()) {
                cat->flights().remove(id);
            }
        });
        return;
    }
    const std::optional<QString>& desktop = m_parts.desktop.desktopFolder;
    std::optional<QString> newFolder;
    if (to->kind == Place::Kind::folder && to->isNew && desktop
        && DesktopTargets::sameFolder(QFileInfo(to->folder).absolutePath(), *desktop)) {
        newFolder = to->folder;
    }
    m_launches.add({*flight, names, m_launches.now(), newFolder, spacing,
        [place = *to](const DesktopTargets& targets, const IconLaunches::Icons& icons) {
            return destination(place, targets, icons);
        }});
}

IconDestination ToolRouter::destination(
    const Place& place, const DesktopTargets& targets, const IconLaunches::Icons& icons)
{
    if (place.kind == Place::Kind::trash) {
        // The Trash is one of the icons just read: no second walk of the desktop.
        const std::optional<GlobalRect> frame = DesktopTargets::trashAmong(icons);
        const auto fits = [](double side) {
            return side >= DesktopIcons::smallestSide && side <= DesktopIcons::largestSide;
        };
        return frame && fits(frame->w) && fits(frame->h) ? IconDestination::trash(rectOf(*frame))
                                                          : IconDestination::away();
    }
    if (!targets.desktopFolder
        || !DesktopTargets::sameFolder(QFileInfo(place.folder).absolutePath(), *targets.desktopFolder)) {
        return IconDestination::away();
    }
    const std::optional<DesktopIcon> icon
        = DesktopIcons::match(QFileInfo(place.folder).fileName(), DesktopTargets::shownName(place.folder), icons);
    if (!icon || !DesktopIcons::isUsable(icon->frame, targets.displays(), DesktopIcons::smallestSide)) {
        return IconDestination::away();
    }
    return IconDestination::intoFolder(rectOf(icon->frame), place.folder);
}

} // namespace nemi
