#include "tools/ToolRouter.h"

#include "core/system/DesktopIcons.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>

namespace nemi {

namespace {

// Seconds between moves without flights, and the longest a batch's flights
// are spread over.
constexpr double plainGap = 0.2;
constexpr double flightsSpread = 3.0;

} // namespace

double ToolRouter::gap(std::size_t flying)
{
    return flying < 2 ? plainGap : std::min(flightsSpread / static_cast<double>(flying - 1), plainGap);
}

MoveBatch::Planned ToolRouter::plan(
    const MoveBatch::Move& move, const std::optional<SafeTools::Approval>& approval) const
{
    const QString name = MoveBatch::name(move.from);
    if (const std::optional<QString> refusal = MoveBatch::refusal(move, m_parts.tools)) {
        return MoveBatch::Outcome::failed(name, *refusal);
    }
    const SafeTools::TransferPlan transfer = m_parts.tools.planTransfer(
        move.from, move.to, false, approval ? &*approval : nullptr);
    if (const auto* refused = std::get_if<ToolReply>(&transfer)) {
        return MoveBatch::Outcome::failed(name, refused->output);
    }
    return std::get<SafeTools::Transfer>(transfer);
}

QSet<QString> ToolRouter::makeFolders(const std::vector<MoveBatch::Planned>& plans)
{
    QSet<QString> made;
    for (const MoveBatch::Planned& planned : plans) {
        const auto* transfer = std::get_if<SafeTools::Transfer>(&planned);
        if (!transfer) {
            continue;
        }
        const QString parent = QFileInfo(transfer->destination).absolutePath();
        QStringList missing;
        for (QString folder = parent; !isThere(folder) && folder != QFileInfo(folder).absolutePath();
             folder = QFileInfo(folder).absolutePath()) {
            missing.append(folder);
        }
        if (!missing.isEmpty() && QDir().mkpath(parent)) {
            for (const QString& folder : missing) {
                made.insert(folder);
            }
        }
    }
    return made;
}

void ToolRouter::removeEmpty(const QSet<QString>& folders)
{
    QStringList deepestFirst(folders.begin(), folders.end());
    std::sort(deepestFirst.begin(), deepestFirst.end(),
        [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : deepestFirst) {
        QDir dir(folder);
        if (!dir.exists()) {
            continue;
        }
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (entries.isEmpty()) {
            dir.rmdir(folder);
        }
    }
}

std::optional<int> ToolRouter::liftNow(const Lift& lift)
{
    struct Wait {
        std::mutex lock;
        std::condition_variable done;
        std::optional<std::optional<int>> flight;
        bool abandoned = false;
    };
    auto wait = std::make_shared<Wait>();
    onMain([wait, lift](ToolRouter& router) {
        const std::lock_guard guard(wait->lock);
        if (wait->abandoned) {
            return;
        }
        const auto cat = router.pet();
        wait->flight = cat ? cat->liftIcon(lift.file, lift.picture, QRectF(lift.icon.x, lift.icon.y, lift.icon.w, lift.icon.h))
                           : std::nullopt;
        wait->done.notify_all();
    });
    std::unique_lock guard(wait->lock);
    if (!wait->done.wait_for(guard, std::chrono::duration<double>(liftWait), [&] { return wait->flight.has_value(); })) {
        wait->abandoned = true;
        return std::nullopt;
    }
    return *wait->flight;
}

void ToolRouter::moveFiles(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done)
{
    const std::optional<std::vector<MoveBatch::Move>> moves = MoveBatch::moves(invocation.call.args);
    if (!moves) {
        done(ToolReply::refused(ToolOutcome::invalidArgs, MoveBatch::shapeRule()));
        return;
    }
    const std::optional<SafeTools::Approval> approval = approvalOf(invocation);
    std::vector<MoveBatch::Planned> plans;
    for (const MoveBatch::Move& move : *moves) {
        plans.push_back(plan(move, approval));
    }
    const QSet<QString> made = makeFolders(plans);
    plans.clear();
    for (const MoveBatch::Move& move : *moves) {
        plans.push_back(plan(move, approval));
    }

    const auto cat = pet();
    const DesktopTargets& desktop = m_parts.desktop;
    const IconLaunches::Icons icons = invocation.screenAllowed && cat ? desktop.icons() : IconLaunches::Icons{};
    struct Candidate {
        SafeTools::Transfer transfer;
        GlobalRect frame;
    };
    std::vector<Candidate> candidates;
    std::vector<Candidate> flying;
    if (desktop.desktopFolder && !icons.empty()) {
        const std::vector<DisplayInfo> displays = desktop.displays();
        for (const MoveBatch::Planned& planned : plans) {
            const auto* transfer = std::get_if<SafeTools::Transfer>(&planned);
            if (!transfer
                || !DesktopTargets::sameFolder(QFileInfo(transfer->source).absolutePath(), *desktop.desktopFolder)) {
                continue;
            }
            const std::optional<DesktopIcon> icon = DesktopIcons::match(
                QFileInfo(transfer->source).fileName(), DesktopTargets::shownName(transfer->source), icons);
            if (!icon || !DesktopIcons::isUsable(icon->frame, displays, DesktopIcons::smallestSide)) {
                continue;
            }
            candidates.push_back({*transfer, icon->frame});
            if (place(*transfer, made)) {
                flying.push_back(candidates.back());
            }
        }
    }
    const std::optional<Candidate> lead = !flying.empty() ? std::optional(flying.front())
        : !candidates.empty()                             ? std::optional(candidates.front())
                                                          : std::nullopt;
    if (!lead || !cat || !m_visits.claim(invocation.call.task, visitLimit)) {
        const ToolReply reply = runMoves(*moves, false, made, std::nullopt, plainGap, cancel, approval);
        removeEmpty(made);
        done(reply);
        return;
    }

    std::vector<IconPictures::Item> pictures;
    for (const Candidate& each : flying) {
        pictures.push_back({each.transfer.source, QSizeF(each.frame.w, each.frame.h), desktop.scale(each.frame)});
    }
    m_parts.pictures.prepare(pictures);
    std::optional<Lift> lift;
    if (!flying.empty()) {
        lift = liftOf(lead->transfer.source, lead->frame);
    }
    const double spacing = gap(flying.size());
    const qsizetype total = static_cast<qsizetype>(moves->size());
    paw(
        centre(lead->frame), cancel, std::move(lift),
        [this, moves = *moves, made, source = lead->transfer.source, spacing, cancel, approval](
            bool landed, std::optional<int> flight) {
            const auto lifted = flight ? std::optional(std::pair(source, *flight)) : std::nullopt;
            return runMoves(moves, landed, made, lifted, spacing, cancel, approval);
        },
        [made, total, done = std::move(done)](ToolReply reply) {
            removeEmpty(made);
            done(reply == ToolReply::cancelled() ? MoveBatch::answer({}, total, true) : std::move(reply));
        });
}

ToolReply ToolRouter::runMoves(const std::vector<MoveBatch::Move>& moves, bool landed, const QSet<QString>& made,
    std::optional<std::pair<QString, int>> lifted, double gap, const std::shared_ptr<CancelToken>& cancel,
    const std::optional<SafeTools::Approval>& approval)
{
    const auto total = static_cast<qsizetype>(moves.size());
    const auto step = std::chrono::duration_cast<IconLaunches::Clock::duration>(std::chrono::duration<double>(gap));
    IconLaunches::Clock::time_point next = now();
    std::vector<MoveBatch::Outcome> outcomes;
    std::optional<ToolReply> reply;
    for (const MoveBatch::Move& move : moves) {
        if (cancel->isCancelled()) {
            reply = MoveBatch::answer(outcomes, total, true);
            break;
        }
        const MoveBatch::Planned planned = plan(move, approval);
        if (const auto* refused = std::get_if<MoveBatch::Outcome>(&planned)) {
            outcomes.push_back(*refused);
            continue;
        }
        const auto& transfer = std::get<SafeTools::Transfer>(planned);
        const std::optional<Place> to = landed ? place(transfer, made) : std::nullopt;
        std::optional<int> flight;
        if (lifted && lifted->first == transfer.source) {
            flight = lifted->second;
            lifted.reset();
        } else if (to && m_parts.desktop.desktopFolder
            && DesktopTargets::sameFolder(QFileInfo(transfer.source).absolutePath(), *m_parts.desktop.desktopFolder)) {
            const std::optional<DesktopIcon> icon = DesktopIcons::match(QFileInfo(transfer.source).fileName(),
                DesktopTargets::shownName(transfer.source), m_parts.desktop.icons());
            if (icon && DesktopIcons::isUsable(icon->frame, m_parts.desktop.displays(), DesktopIcons::smallestSide)) {
                flight = liftNow(liftOf(transfer.source, icon->frame));
            }
        }
        const QSet<QString> names = namesOf(transfer.source);
        const QString name = QFileInfo(transfer.source).fileName();
        const std::optional<QString> error = m_parts.tools.make(transfer, false);
        outcomes.push_back(error ? MoveBatch::Outcome::failed(name, *error)
                                 : MoveBatch::Outcome::moved(name, m_parts.tools.displayPath(transfer.destination)));
        settle(flight, names, to, !error, gap);
        next += step;
        if (std::ssize(outcomes) < total) {
            pause(*cancel, std::max(std::chrono::duration<double>(next - now()), std::chrono::duration<double>(0)));
        }
    }
    if (lifted) {
        onMain([id = lifted->second](ToolRouter& router) {
            if (const auto cat = router.pet()) {
                cat->flights().remove(id);
            }
        });
    }
    return reply.value_or(MoveBatch::answer(outcomes, total, false));
}

} // namespace nemi
