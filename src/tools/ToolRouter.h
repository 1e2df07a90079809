#pragma once

#include "core/system/GlobalSpace.h"
#include "core/tools/ToolInvocation.h"
#include "core/tools/ToolReply.h"
#include "system/DesktopTargets.h"
#include "tools/ActingPet.h"
#include "tools/AppQuitter.h"
#include "tools/BrowserTools.h"
#include "platform/CancelToken.h"
#include "tools/ComputerExecuting.h"
#include "tools/IconLaunches.h"
#include "tools/IconPictures.h"
#include "tools/MoveBatch.h"
#include "tools/SafeTools.h"

#include <QImage>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace nemi {

// The one way in for a device tool call the tool host has decided: computer
// use goes to the computer session, the browser's and the video site's calls
// to the browser tools, the cat reacts, closing an app, pressing a browser
// control and the desktop file tools are acted out by the cat (it walks to the target,
// strikes it with its paw, and the work runs as the paw lands), and every
// other tool runs as a plain safe tool. Acting out never changes what a tool
// does, only when it is done and what the user sees; without the cat, after
// a task's first five acted-out calls, or when the screen may not be looked
// at, the work runs all the same. Every call is answered exactly once.
class ToolRouter : public std::enable_shared_from_this<ToolRouter> {
public:
    using Done = std::function<void(ToolReply)>;
    // Runs work later on one thread.
    using Post = std::function<void(std::function<void()>)>;
    // A tool's work once the paw landed (or could not): whether it landed
    // and the icon it lifted.
    using Work = std::function<ToolReply(bool landed, std::optional<int> flight)>;

    // Acted-out calls per task; the later ones run without the cat.
    static constexpr int visitLimit = 5;
    // Tasks counted before the counts start over.
    static constexpr std::size_t visitTasks = 65;

    // The icon the paw lifts when it lands, in global points.
    struct Lift {
        QString file;
        GlobalRect icon;
        QImage picture;
    };

    // Where a moved file's icon lands.
    struct Place {
        enum class Kind { folder, trash };
        Kind kind = Kind::trash;
        QString folder;
        // Made by this call, or not there yet.
        bool isNew = false;

        bool operator==(const Place&) const = default;
    };

    // How many calls of each task were acted out. Any thread.
    class Visits {
    public:
        // Counts one more call of the task (none: the calls without one);
        // whether it is still within the limit.
        bool claim(const std::optional<QString>& task, int limit);

    private:
        std::mutex m_lock;
        std::map<QString, int> m_counts;
    };

    struct Parts {
        SafeTools& tools;
        AppQuitter quitter;
        DesktopTargets desktop;
        IconPictures& pictures;
        // Where icon launches wait and look at the desktop, and how their
        // flights reach the GUI thread.
        Timers& launchQueue;
        IconLaunches::OnMain launchOnMain;
        Post toMain;
        Post toExecutor;
        QSet<QString> blocklist;
    };

    // Through make_shared: posted work holds the router weakly.
    ToolRouter(Parts parts, std::weak_ptr<ActingPet> pet);
    ToolRouter(const ToolRouter&) = delete;
    ToolRouter& operator=(const ToolRouter&) = delete;

    // Set by start-up before any call runs; without them their tools are
    // not supported.
    std::shared_ptr<ComputerExecuting> computer;
    std::shared_ptr<BrowserTools> browser;
    // The batch's clock and its pause between moves, which a cancel ends
    // early (true then).
    std::function<IconLaunches::Clock::time_point()> now = [] { return IconLaunches::Clock::now(); };
    std::function<bool(CancelToken&, std::chrono::duration<double>)> pause
        = [](CancelToken& cancel, std::chrono::duration<double> time) { return cancel.wait(time); };
    // Seams with the live work as default.
    std::function<ToolReply()> emptiesTrash;
    std::function<Result<QString>(const QString& path)> trashes;

    // On the executor queue; `done` runs exactly once, now or later from
    // another thread.
    void run(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    // What the policy let the call do, for the file tools to ask again of
    // the real paths as they act; none when the policy did not judge it.
    static std::optional<SafeTools::Approval> approvalOf(const ToolInvocation& invocation);
    // Whether a call of the tool can run here now.
    bool supports(const QString& tool) const;
    // Whether `run` hands the call to computer use, which judges it on the
    // screen: its steps, and a task step's link or app to open.
    bool judgesOnScreen(const ToolCall& call) const;
    // Every tool `run` sends somewhere: to the computer session, the browser
    // tools, the cat or the safe tools, whether or not they are there.
    static QSet<QString> tools();
    // Whether a trash_file, move_file or move_files call moves a file that
    // shows as an icon on the desktop, with the cat there.
    bool hasPlaceOnScreen(const ToolCall& call) const;
    AppQuitter::Plan appToQuit(const ToolCall& call) const;

    // Seconds between the moves of a batch whose icons fly.
    static double gap(std::size_t flying);
    // Makes the missing folders the ready moves go into; those it made.
    static QSet<QString> makeFolders(const std::vector<MoveBatch::Planned>& plans);
    // Removes those of the folders that are empty, the deepest first.
    static void removeEmpty(const QSet<QString>& folders);
    // How long a later lift waits for the GUI thread before the move goes
    // on without it.
    static constexpr double liftWait = 1.0;

    // Where a file moved by a transfer lands; none when it stays on the
    // desktop itself.
    std::optional<Place> place(const SafeTools::Transfer& transfer, const QSet<QString>& made) const;
    // The reply of a move to the Trash.
    static ToolReply trashed(const Result<QString>& moved, const QString& item);
    // Where a landing in that place flies, from the desktop as it is then:
    // its displays, and the icons just read (the Trash among them).
    static IconDestination destination(const Place& place, const DesktopTargets& targets, const IconLaunches::Icons& icons);

private:
    struct Route;
    static std::span<const Route> routes();
    // The route of a tool the safe tools do not run alone; null for the others.
    static const Route* routeOf(QStringView tool);

    void onComputer(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    // The browser's and the video site's calls; the safe tools refuse them
    // while there are no browser tools.
    void inBrowser(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    void react(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    void closeApp(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    // Looks for the control and has the cat strike it; it is pressed as the
    // paw lands.
    void pressInBrowser(const ToolInvocation& invocation, const BrowserButton& button, double wait,
        std::shared_ptr<CancelToken> cancel, Done done);
    void trash(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    void move(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    void emptyTrash(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    void moveFiles(const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel, Done done);
    // One move of a batch, the real paths judged again against what the
    // batch was approved as.
    MoveBatch::Planned plan(const MoveBatch::Move& move, const std::optional<SafeTools::Approval>& approval) const;
    // The moves one after another, `gap` seconds apart from start to start;
    // the lifted lead is the file whose icon the paw lifted, with its flight.
    ToolReply runMoves(const std::vector<MoveBatch::Move>& moves, bool landed, const QSet<QString>& made,
        std::optional<std::pair<QString, int>> lifted, double gap, const std::shared_ptr<CancelToken>& cancel,
        const std::optional<SafeTools::Approval>& approval);
    // Lifts an icon on the GUI thread for a move already running: waits for
    // it at most liftWait, and after that no icon is lifted.
    std::optional<int> liftNow(const Lift& lift);

    // Acts the work out: on the GUI thread the cat strikes the point (none:
    // in place); the work runs on the executor once the paw lands.
    void paw(std::optional<GlobalPoint> at, std::shared_ptr<CancelToken> cancel, std::optional<Lift> lift, Work work,
        Done done);
    // The strike's id is none without a cat.
    void runWork(const std::shared_ptr<CancelToken>& cancel, bool landed, std::optional<int> flight,
        const std::shared_ptr<std::optional<int>>& strike, const Work& work, const Done& done);
    // Lands a lifted icon where its file went, or drops it when the file
    // stayed or needs no flight.
    void settle(std::optional<int> flight, const QSet<QString>& names, const std::optional<Place>& to, bool moved,
        double spacing);
    // The picture and frame to lift for a file whose icon is at `frame`.
    Lift liftOf(const QString& file, const GlobalRect& frame) const;
    // An argument as text, as every tool reads it.
    static std::optional<QString> argument(const ToolCall& call, const QString& key);
    static std::optional<GlobalPoint> centre(const std::optional<GlobalRect>& frame);
    // The frame when it is fit to strike: its centre on a display, no side
    // under `smallest` and none too large.
    std::optional<GlobalRect> usable(const std::optional<GlobalRect>& frame, double smallest) const;
    // An item is there, a link that leads nowhere included.
    static bool isThere(const QString& path);
    // The names the desktop may show a file's icon by, read before it moves.
    static QSet<QString> namesOf(const QString& path);
    // The Trash's frame when it is fit to strike.
    std::optional<GlobalRect> trashTarget() const;
    // The cat, when it is on screen.
    std::shared_ptr<ActingPet> pet() const { return m_pet.lock(); }
    // Each on its thread; dropped once the router is gone.
    void onMain(std::function<void(ToolRouter&)> work);
    void onExecutor(std::function<void(ToolRouter&)> work);

    Parts m_parts;
    std::weak_ptr<ActingPet> m_pet;
    Visits m_visits;
    IconLaunches m_launches;
};

} // namespace nemi
