#include "chatsheet/ChatsSheet.h"

#include "chatsheet/SheetWorld.h"
#include "gallery/Gallery.h"
#include "gallery/Stage.h"

#include "ui/home/ChatsDetail.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include <QApplication>

namespace nemi::gallery {

namespace {

const QString answer = QStringLiteral(
    "Here's a plan for **three days in Oslo**:\n\n"
    "Start at the *Opera House* roof, then walk the harbour to Aker Brygge. "
    "Tickets are on [the museum's site](https://example.org).\n\n"
    "```python\n"
    "days = [\"Opera\", \"Fram Museum\", \"Vigeland Park\", \"Holmenkollen ski jump and the view over the fjord\"]\n"
    "for day, place in enumerate(days, 1):\n"
    "    print(day, place)\n"
    "```\n\n"
    "Want me to put these in your calendar?");

} // namespace

QImage chatsSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders)
{
    const SchemeScope inScheme(design, scheme);
    World world(design, folders);
    const auto shoot = [&](const QString& label, const std::function<void()>& arrange, Sheet& sheet) {
        arrange();
        ChatsDetail pane(ChatsDetail::Parts{
            .model = *world.model,
            .conversations = world.chats,
            .store = world.cats,
            .clips = world.clips,
            .design = design,
            .announcer = world.announcer,
            .makeStage = LiveCatStage::factory(design, world.liveCats),
            .now = [] { return sheetNow(); },
            .locale = QLocale(QLocale::English, QLocale::UnitedStates),
        });
        pane.resize(760, 620);
        pane.show();
        settle([&] {
            const auto* stage = pane.findChild<LiveCatStage*>();
            return !world.chats.loadingConversation() && (!stage || stage->cat().status() != LiveCatStatus::loading);
        });
        QApplication::processEvents();
        sheet.row(label, {{QString(), pane.grab().toImage()}});
    };

    Sheet sheet(scheme, rowLabelWidth + 780);
    sheet.heading(QStringLiteral("Chats pane"));
    shoot(QStringLiteral("welcome"), [] {}, sheet);
    shoot(
        QStringLiteral("answer with a code well"),
        [&] {
            world.chats.taskStarted(QStringLiteral("t1"), QStringLiteral("Plan three days in Oslo for me?"), std::nullopt);
            world.chats.conversationStarted(QStringLiteral("t1"), QStringLiteral("c1"), QStringLiteral("Three days in Oslo"));
            world.chats.agentMessage(QStringLiteral("t1"), answer, std::nullopt);
            world.chats.taskDone(QStringLiteral("t1"), QStringLiteral("c1"));
        },
        sheet);
    shoot(
        QStringLiteral("streaming, tools running"),
        [&] {
            world.chats.taskStarted(QStringLiteral("t2"), QStringLiteral("Open the museum's page"), QStringLiteral("c1"));
            world.chats.agentMessage(QStringLiteral("t2"), std::nullopt, QStringLiteral("Opening the Fram Museum's page and"));
            world.model->agentChanged(AnimationName::working);
        },
        sheet);
    shoot(
        QStringLiteral("load error"),
        [&] {
            world.model->agentChanged(std::nullopt);
            world.chats.setCurrentConversationID(QStringLiteral("gone"));
        },
        sheet);
    shoot(
        QStringLiteral("signed out"),
        [&] {
            world.tokens.clear();
            world.model->accountChanged();
        },
        sheet);
    return sheet.finish();
}

Result<QStringList> writeChatsSheets(const DesignContext& design, const QString& folder, const Folders& folders)
{
    return writeSchemeSheets(folder, QStringLiteral("chats"),
        [&](ColorScheme scheme) { return chatsSheet(design, scheme, folders); });
}

} // namespace nemi::gallery
