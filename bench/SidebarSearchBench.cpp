// One character typed into the home sidebar's search: the key reaches the
// field, the chat list filters the store's list again and the event loop
// paints the shown list into its backing store, as on screen. 2,000 chats
// beside 20, in one run; the time must stay under a frame's worth (8 ms).

#include "ui/home/HomeSidebar.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/ChatListModel.h"

#include "GuiBenchMain.h"

#include "support/render/PaintCount.h"
#include "ui/home/ChatsPaneHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QWindow>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

// The service's list of `count` chats, newest first, with titles and
// previews of a few words each, two in five of them holding a "g".
QByteArray chatList(std::int64_t count)
{
    static const QStringList topics{QStringLiteral("Trip to Lisbon"), QStringLiteral("Budget review"),
        QStringLiteral("Recipes"), QStringLiteral("Garden plans"), QStringLiteral("Move old photos")};
    const QDateTime newest = test::ChatsPaneHarness::today();
    QJsonArray chats;
    for (std::int64_t i = 0; i < count; ++i) {
        const QString topic = topics[static_cast<qsizetype>(i % topics.size())];
        chats.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("c%1").arg(i)},
            {QStringLiteral("title"), QStringLiteral("%1 %2").arg(topic).arg(i)},
            {QStringLiteral("updatedAt"), newest.addSecs(-3600 * i).toString(Qt::ISODate)},
            {QStringLiteral("preview"), QStringLiteral("Here is what I found about %1").arg(topic.toLower())},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("conversations"), chats}}).toJson(QJsonDocument::Compact);
}

// A key pressed and let go, as the window system hands it to the field.
void typeKey(QWidget& field, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &release);
}

void typeOneCharacterIntoTheSearch(benchmark::State& state)
{
    test::ChatsPaneHarness chat;
    chat.harness.signIn(QStringLiteral("ada@example.org"));
    chat.harness.service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, chatList(state.range(0))});
    chat.chats.refreshList();
    while (chat.chats.loadingList() || chat.chats.conversations().empty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }

    // The recent chats show on the Chats tab.
    chat.harness.model->setTab(HomeTab::chats);
    HomeSidebar sidebar({.model = *chat.harness.model,
        .conversations = chat.chats,
        .design = chat.design.context,
        .now = [] { return test::ChatsPaneHarness::today(); }});
    sidebar.resize(280, 720);
    sidebar.show();
    while (!sidebar.windowHandle() || !sidebar.windowHandle()->isExposed()) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    auto* field = sidebar.searchField().findChild<QLineEdit*>();
    if (!field || sidebar.chats().visible().size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("the sidebar does not list the chats");
        return;
    }
    field->setFocus();
    test::PaintCount painted;
    sidebar.list().viewport()->installEventFilter(&painted);

    // Runs the loop until the list has painted again (a list view lays out
    // on a zero timer, then paints on the next pass); false after a second.
    const auto untilPainted = [&] {
        const int before = painted.paints;
        QElapsedTimer waited;
        waited.start();
        while (painted.paints == before) {
            if (waited.elapsed() > 1000) {
                return false;
            }
            QCoreApplication::processEvents();
        }
        return true;
    };
    std::size_t matched = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        typeKey(*field, Qt::Key_G, QStringLiteral("g"));
        const bool shown = untilPainted();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        matched = sidebar.chats().visible().size();
        // Back to the whole list for the next character, outside the time.
        typeKey(*field, Qt::Key_Backspace, QString());
        if (!shown || !untilPainted()) {
            state.SkipWithError("the list was not painted after a character");
            return;
        }
    }
    state.counters["matched"] = static_cast<double>(matched);
}
BENCHMARK(typeOneCharacterIntoTheSearch)
    ->Arg(20)
    ->Arg(2000)
    ->ArgName("chats")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(3);

} // namespace
} // namespace nemi

int main(int argc, char** argv)
{
    return nemi::bench::runGuiBenchmarks<QApplication>(argc, argv);
}
