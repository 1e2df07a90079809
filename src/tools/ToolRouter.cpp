#include "tools/ToolRouter.h"

#include "core/system/DesktopIcons.h"

#include <QFileInfo>

#include <algorithm>

namespace nemi {

namespace {

// Close buttons and a page's controls are small; desktop icons and the
// Trash are not.
constexpr double smallestButton = 8;

} // namespace

std::optional<QString> ToolRouter::argument(const ToolCall& call, const QString& key)
{
    const auto found = call.args.find(key);
    return found == call.args.end() ? std::nullopt : found->second.stringValue();
}

std::optional<GlobalPoint> ToolRouter::centre(const std::optional<GlobalRect>& frame)
{
    return frame ? std::optional(GlobalPoint{frame->x + frame->w / 2, frame->y + frame->h / 2}) : std::nullopt;
}

std::optional<GlobalRect> ToolRouter::usable(const std::optional<GlobalRect>& frame, double smallest) const
{
    return frame && DesktopIcons::isUsable(*frame, m_parts.desktop.displays(), smallest) ? frame : std::nullopt;
}

bool ToolRouter::isThere(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QSet<QString> ToolRouter::namesOf(const QString& path)
{
    return {QFileInfo(path).fileName(), DesktopTargets::shownName(path)};
}

bool ToolRouter::Visits::claim(const std::optional<QString>& task, int limit)
{
    const std::lock_guard lock(m_lock);
    if (m_counts.size() >= visitTasks) {
        m_counts.clear();
    }
    return ++m_counts[task.value_or(QString())] <= limit;
}

ToolRouter::ToolRouter(Parts parts, std::weak_ptr<ActingPet> pet)
    : m_parts(std::move(parts))
    , m_pet(std::move(pet))
    , m_launches(
          [this] { return std::optional(m_parts.desktop); },
          [this](int flight, const IconDestination& to) {
              if (const auto cat = this->pet()) {
                  cat->flights().launch(flight, to);
              }
          },
          m_parts.launchQueue, m_parts.launchOnMain)
{
    emptiesTrash = [this] { return m_parts.tools.run(QStringLiteral("empty_trash"), {}, m_parts.blocklist); };
    trashes = [this](const QString& path) { return m_parts.tools.trashItem(path); };
}

void ToolRouter::onMain(std::function<void(ToolRouter&)> work)
{
    m_parts.toMain([router = weak_from_this(), work = std::move(work)] {
        if (const auto self = router.lock()) {
            work(*self);
        }
    });
}

void ToolRouter::onExecutor(std::function<void(ToolRouter&)> work)
{
    m_parts.toExecutor([router = weak_from_this(), work = std::move(work)] {
        if (const auto self = router.lock()) {
            work(*self);
        }
    });
}

// The tools the router sends elsewhere than the safe tools, and what each
// needs to be there.
struct ToolRouter::Route {
    enum class Needs { nothing, computer, browser };

    QStringView tool;
    void (ToolRouter::*run)(const ToolInvocation&, std::shared_ptr<CancelToken>, Done);
    Needs needs = Needs::nothing;
};

std::span<const ToolRouter::Route> ToolRouter::routes()
{
    using Needs = Route::Needs;
    static constexpr Route table[] = {
        {u"computer", &ToolRouter::onComputer, Needs::computer},
        {u"paste_text", &ToolRouter::onComputer, Needs::computer},
        {u"browser", &ToolRouter::inBrowser, Needs::browser},
        {u"youtube_search", &ToolRouter::inBrowser, Needs::browser},
        {u"pet_react", &ToolRouter::react},
        {u"trash_file", &ToolRouter::trash},
        {u"move_file", &ToolRouter::move},
        {u"move_files", &ToolRouter::moveFiles},
        {u"empty_trash", &ToolRouter::emptyTrash},
        {u"close_app", &ToolRouter::closeApp},
    };
    return table;
}

const ToolRouter::Route* ToolRouter::routeOf(QStringView tool)
{
    const std::span<const Route> all = routes();
    const auto found = std::ranges::find(all, tool, &Route::tool);
    return found == all.end() ? nullptr : &*found;
}

QSet<QString> ToolRouter::tools()
{
    QSet<QString> names = SafeTools::handled();
    for (const Route& route : routes()) {
        names.insert(route.tool.toString());
    }
    return names;
}

void ToolRouter::run(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done)
{
    const ToolCall& call = invocation.call;
    if (computer && judgesOnScreen(call)) {
        done(computer->process(invocation, cancel));
        return;
    }
    if (const Route* route = routeOf(call.tool)) {
        (this->*route->run)(invocation, std::move(cancel), std::move(done));
    } else {
        const std::optional<SafeTools::Approval> approval = approvalOf(invocation);
        done(m_parts.tools.run(call.tool, call.args, m_parts.blocklist, approval ? &*approval : nullptr));
    }
}

std::optional<SafeTools::Approval> ToolRouter::approvalOf(const ToolInvocation& invocation)
{
    if (!invocation.approved) {
        return std::nullopt;
    }
    return SafeTools::Approval{invocation.call.tool, invocation.call.args, *invocation.approved};
}

bool ToolRouter::judgesOnScreen(const ToolCall& call) const
{
    if (!computer) {
        return false;
    }
    const Route* route = routeOf(call.tool);
    return (route && route->needs == Route::Needs::computer)
        || (call.step && (call.tool == u"open_url" || call.tool == u"open_app"));
}

bool ToolRouter::supports(const QString& tool) const
{
    const Route* route = routeOf(tool);
    if (!route) {
        return SafeTools::handled().contains(tool);
    }
    switch (route->needs) {
    case Route::Needs::computer:
        return computer != nullptr;
    case Route::Needs::browser:
        return browser != nullptr;
    case Route::Needs::nothing:
        break;
    }
    return true;
}

void ToolRouter::onComputer(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done)
{
    done(computer ? computer->process(invocation, cancel)
                  : ToolReply::refused(ToolOutcome::unsupported,
                      QStringLiteral("Computer control is not available in this build of Nemi yet.")));
}

void ToolRouter::inBrowser(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done)
{
    const ToolCall& call = invocation.call;
    if (!browser) {
        done(m_parts.tools.run(call.tool, call.args, m_parts.blocklist));
        return;
    }
    const std::optional<QString> action = argument(call, QStringLiteral("action"));
    if (call.tool == u"browser" && action == u"click") {
        pressInBrowser(invocation, BrowserButton::labelled(argument(call, QStringLiteral("label")).value_or(QString())),
            BrowserTools::labelWait, std::move(cancel), std::move(done));
    } else if (call.tool == u"browser" && action == u"skip_ad") {
        pressInBrowser(
            invocation, BrowserButton::skipAd(), BrowserTools::skipAdWait, std::move(cancel), std::move(done));
    } else {
        done(browser->run(call.tool, call.args, *cancel));
    }
}

AppQuitter::Plan ToolRouter::appToQuit(const ToolCall& call) const
{
    return m_parts.quitter.plan(argument(call, QStringLiteral("name")), argument(call, QStringLiteral("bundle_id")));
}

bool ToolRouter::hasPlaceOnScreen(const ToolCall& call) const
{
    std::vector<std::optional<QString>> candidates;
    if (call.tool == u"trash_file") {
        candidates.push_back(argument(call, QStringLiteral("path")));
    } else if (call.tool == u"move_file") {
        candidates.push_back(argument(call, QStringLiteral("from")));
    } else if (call.tool == u"move_files") {
        for (const MoveBatch::Move& move : MoveBatch::moves(call.args).value_or(std::vector<MoveBatch::Move>{})) {
            if (!MoveBatch::refusal(move, m_parts.tools)) {
                candidates.push_back(move.from);
            }
        }
    } else {
        return false;
    }
    if (!pet() || !m_parts.desktop.desktopFolder) {
        return false;
    }
    for (const std::optional<QString>& candidate : candidates) {
        const std::optional<QString> path = m_parts.tools.safePath(candidate, false);
        if (!path || !isThere(*path)) {
            continue;
        }
        if (DesktopTargets::sameFolder(QFileInfo(*path).absolutePath(), *m_parts.desktop.desktopFolder)) {
            return true;
        }
    }
    return false;
}

void ToolRouter::react(const ToolInvocation& invocation, std::shared_ptr<CancelToken>, Done done)
{
    const ToolCall& call = invocation.call;
    const AnimationName pose
        = argument(call, QStringLiteral("gesture")) == u"no" ? AnimationName::confused : AnimationName::celebrate;
    const bool present = pet() != nullptr;
    onMain([pose](ToolRouter& router) {
        if (const auto cat = router.pet()) {
            cat->react(pose, 4.0);
        }
    });
    done(present ? ToolReply::ok(QStringLiteral("The cat answered."))
                 : ToolReply::failed(QStringLiteral("The cat is not on screen.")));
}

void ToolRouter::closeApp(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done)
{
    const AppQuitter::Plan plan = appToQuit(invocation.call);
    if (const auto* refused = std::get_if<ToolReply>(&plan)) {
        done(*refused);
        return;
    }
    const AppQuitter::App app = std::get<AppQuitter::App>(plan);
    if (!pet() || !m_visits.claim(invocation.call.task, visitLimit)) {
        done(m_parts.quitter.quit(app));
        return;
    }
    const std::optional<GlobalRect> button
        = invocation.screenAllowed ? usable(m_parts.desktop.closeButton(app.pid), smallestButton) : std::nullopt;
    paw(centre(button), std::move(cancel), std::nullopt,
        [quitter = m_parts.quitter, app](bool, std::optional<int>) { return quitter.quit(app); }, std::move(done));
}

void ToolRouter::pressInBrowser(const ToolInvocation& invocation, const BrowserButton& button, double wait,
    std::shared_ptr<CancelToken> cancel, Done done)
{
    BrowserLook look = browser->look(button, wait, *cancel);
    if (const auto* nothing = std::get_if<ToolReply>(&look)) {
        done(*nothing);
        return;
    }
    const BrowserTarget& target = std::get<BrowserTarget>(look);
    if (!pet() || !m_visits.claim(invocation.call.task, visitLimit)) {
        done(target.press());
        return;
    }
    const std::optional<GlobalRect> control
        = invocation.screenAllowed ? usable(target.frame, smallestButton) : std::nullopt;
    paw(centre(control), std::move(cancel), std::nullopt,
        [press = target.press](bool, std::optional<int>) { return press(); }, std::move(done));
}

void ToolRouter::paw(
    std::optional<GlobalPoint> at, std::shared_ptr<CancelToken> cancel, std::optional<Lift> lift, Work work, Done done)
{
    onMain([at, cancel, lift = std::move(lift), work = std::move(work), done = std::move(done)](ToolRouter& router) {
        if (cancel->isCancelled()) {
            done(ToolReply::cancelled());
            return;
        }
        const auto cat = router.pet();
        if (!cat) {
            router.onExecutor([cancel, work, done](ToolRouter& self) {
                self.runWork(cancel, false, std::nullopt, nullptr, work, done);
            });
            return;
        }
        // Its id once hit returns; read on this thread only.
        auto strike = std::make_shared<std::optional<int>>();
        const auto land = [weak = router.weak_from_this(), strike, cancel, lift, work, done](bool landed) {
            const auto self = weak.lock();
            if (!self) {
                return;
            }
            std::optional<int> flight;
            const auto pet = self->pet();
            if (landed && lift && pet) {
                flight = pet->liftIcon(lift->file, lift->picture,
                    QRectF(lift->icon.x, lift->icon.y, lift->icon.w, lift->icon.h));
            }
            self->onExecutor([cancel, landed, flight, strike, work, done](ToolRouter& on) {
                on.runWork(cancel, landed, flight, strike, work, done);
            });
        };
        *strike = cat->hit(at ? std::optional(QPointF(at->x, at->y)) : std::nullopt, land,
            [done] { done(ToolReply::cancelled()); });
        cancel->onCancel([weak = router.weak_from_this(), id = **strike] {
            if (const auto self = weak.lock()) {
                self->onMain([id](ToolRouter& again) {
                    if (const auto pet = again.pet()) {
                        pet->cancelStrike(id);
                    }
                });
            }
        });
    });
}

void ToolRouter::runWork(const std::shared_ptr<CancelToken>& cancel, bool landed, std::optional<int> flight,
    const std::shared_ptr<std::optional<int>>& strike, const Work& work, const Done& done)
{
    if (cancel->isCancelled()) {
        if (flight) {
            onMain([id = *flight](ToolRouter& router) {
                if (const auto cat = router.pet()) {
                    cat->flights().remove(id);
                }
            });
        }
        done(ToolReply::cancelled());
    } else {
        done(work(landed, flight));
    }
    if (strike) {
        // Read on the GUI thread, where the id was written once the strike
        // began: the strike may land before it returns its id.
        onMain([strike](ToolRouter& router) {
            const auto cat = router.pet();
            if (cat && *strike && cat->battedScene() && cat->battedScene()->strike == **strike) {
                cat->markWorkDone(**strike);
            }
        });
    }
}

} // namespace nemi
