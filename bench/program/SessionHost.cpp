// The program for the session measure: the object graph of `nemi` (LiveApp,
// with the built-in cat on its overlay), signed in to the service at
// NEMI_API (the stand-in service), resting until told to go, then playing a
// session's worth of use as a person would spend it, compressed: each round
// opens the home window on its Chats tab and asks two questions there, one
// answered in pieces and one that asks for a tool and whose approval card is
// denied with a click, then shows the Cats tab's live cats and closes the
// window; the first round also makes a cat in the studio, from the start to
// the shoot to the finished cat downloaded. Then it closes its windows and
// rests again.
//
//   nemi-session-host --rounds N --go FIFO --done FILE
//
// --go: a FIFO the measure writes a line to when the session is to begin.
// --done: written once the session is over and the program rests again.

#include "ApprovalCards.h"

#include "app/LiveApp.h"
#include "app/MallocArenas.h"
#include "model/AppModel.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/design/NemiPillButton.h"

#include "support/service/MemoryTokenStore.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace nemi;
using bench::anyCard;
using bench::shownCard;
using Clock = std::chrono::steady_clock;

// One step of the session: it starts something, then waits until `done`
// says it is over, looking from a second after the start (an answer the
// model asked for is not under way at once), or until a while has passed
// (then the session goes on, and says so). A step without `done` lasts the
// while.
struct Step {
    const char* what;
    std::function<void()> start;
    std::function<bool()> done;
    std::chrono::seconds within{30};
};

void closeHome(LiveApp& app)
{
    if (app.home().window()) {
        app.home().window()->close();
    }
}

class Session : public QObject {
public:
    Session(LiveApp& app, int rounds, QString done)
        : app_(app)
        , done_(std::move(done))
    {
        // Begun before the sign-in is through, it waits for it.
        steps_.push_back({"sign in", [] {}, [this] { return app_.model().signedIn() && app_.agentClient().isConnected(); }});
        for (int round = 0; round < rounds; ++round) {
            plan(round);
        }
        steps_.push_back({"rest", [this] { closeHome(app_); }, [] { return !anyCard(); }});
        ticker_.setInterval(50);
        QObject::connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    }

    void begin()
    {
        if (!ticker_.isActive()) {
            ticker_.start();
        }
    }

private:
    void plan(int round)
    {
        AppModel& model = app_.model();
        steps_.push_back({"open the chats", [this] { app_.home().show(HomeTab::chats, std::nullopt); },
            [this] { return app_.home().window() && app_.home().window()->isVisible(); }});
        steps_.push_back({"ask", [&model, round] { model.ask(QStringLiteral("Tell me about cats, round %1").arg(round)); },
            [&model] { return !model.agentBusy(); }});
        steps_.push_back({"ask for a tool", [&model] { model.ask(QStringLiteral("Please make a folder")); },
            [] { return shownCard() != nullptr; }});
        steps_.push_back({"deny the card", [] {
                              if (ApprovalPanel* card = shownCard()) {
                                  if (auto* view = card->findChild<ApprovalCardView*>()) {
                                      view->denyButton().click();
                                  }
                              }
                          },
            [&model] { return !anyCard() && !model.agentBusy(); }});
        if (round == 0) {
            steps_.push_back({"start a cat", [this, &model] {
                                  app_.home().show(HomeTab::create, std::nullopt);
                                  model.studio().start(QStringLiteral("Session cat"), QStringLiteral("A grey tabby"),
                                      std::nullopt);
                              },
                [&model] { return model.studio().job() && model.studio().job()->stage == u"review"; },
                std::chrono::seconds(120)});
            steps_.push_back({"book the shoot", [&model] { model.studio().shoot(); },
                [&model] { return model.studio().finished().has_value(); }, std::chrono::seconds(180)});
        }
        // The live cats play a few seconds.
        steps_.push_back({"show the cats", [this] { app_.home().show(HomeTab::cats, std::nullopt); },
            {}, std::chrono::seconds(4)});
        steps_.push_back({"close the window", [this] { closeHome(app_); },
            [this] { return !app_.home().window() || !app_.home().window()->isVisible(); }});
    }

    void tick()
    {
        if (steps_.empty()) {
            ticker_.stop();
            QFile file(done_);
            if (file.open(QIODevice::WriteOnly)) {
                file.write("done\n");
            }
            return;
        }
        Step& step = steps_.front();
        if (!started_) {
            started_ = Clock::now();
            step.start();
            return;
        }
        const Clock::duration since = Clock::now() - *started_;
        const bool late = since > step.within;
        if ((since > std::chrono::seconds(1) && step.done && step.done()) || late) {
            if (late && step.done) {
                std::fprintf(stderr, "nemi-session-host: gave up waiting: %s\n", step.what);
            }
            steps_.pop_front();
            started_.reset();
        }
    }

    LiveApp& app_;
    QString done_;
    std::deque<Step> steps_;
    std::optional<Clock::time_point> started_;
    QTimer ticker_;
};

QString valueOf(const QStringList& args, const QString& name)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

} // namespace

int main(int argc, char* argv[])
{
    shareMallocArenas();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Nemi"));
    QApplication::setApplicationName(QStringLiteral("Nemi"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();

    // Signed in as a person signs in, with an address and a password: the
    // service hands out the token, and knows no other.
    MemoryTokenStore tokens;
    LiveApp nemi(LiveApp::Surroundings{.tokens = &tokens,
        .decoderModule = QStringLiteral(NEMI_DECODER_MODULE),
        .builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    nemi.launch(std::nullopt);
    nemi.model().logIn(QStringLiteral("session@example.com"), QStringLiteral("a session's password"),
        [](const Result<void, NemiAPI::Failure>& signedIn) {
            if (!signedIn) {
                std::fputs("nemi-session-host: the sign-in failed\n", stderr);
            }
        });

    Session session(nemi, valueOf(args, QStringLiteral("--rounds")).toInt(), valueOf(args, QStringLiteral("--done")));
    // Opened without waiting for a writer; read when the measure writes.
    const int go = ::open(QFile::encodeName(valueOf(args, QStringLiteral("--go"))).constData(), O_RDONLY | O_NONBLOCK);
    if (go < 0) {
        std::fputs("nemi-session-host: no --go FIFO\n", stderr);
        return 2;
    }
    QSocketNotifier told(go, QSocketNotifier::Read);
    QObject::connect(&told, &QSocketNotifier::activated, &session, [&session, &told] {
        told.setEnabled(false);
        session.begin();
    });
    return QApplication::exec();
}
