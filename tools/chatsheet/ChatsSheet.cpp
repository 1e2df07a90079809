#include "chatsheet/ChatsSheet.h"

#include "gallery/Gallery.h"
#include "gallery/Stage.h"

#include "app/LiveConversationStore.h"
#include "app/ToastCenterPort.h"
#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "cats/CodecClipDurationReader.h"
#include "cats/NetworkCatDownloader.h"
#include "cats/decoding/MovieCodecModule.h"
#include "chat/ConversationStore.h"
#include "model/AppModel.h"
#include "model/ports/AgentSessionPort.h"
#include "model/ports/CatStudioPort.h"
#include "model/ports/DesktopCatPort.h"
#include "model/ports/PermissionsMonitorPort.h"
#include "platform/Announcer.h"
#include "platform/SettingsStore.h"
#include "service/AccountService.h"
#include "service/TokenStore.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiToastCenter.h"
#include "ui/home/ChatsDetail.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatEnvironment.h"
#include "ui/livecat/LiveCatStage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

namespace nemi::gallery {

namespace {

// The neighbours of the model that the pane never reaches: a cat that
// stands still, a session that starts nothing, no studio, no permissions.
class StillCat final : public DesktopCatPort {
public:
    void setPaused(bool) override {}
    void setChatOpen(bool) override {}
    HomeSpot home() const override { return {}; }
    void setSoundEnabled(bool) override {}
    void setShowsDebugSurfaces(bool) override {}
    CatSize catSize() const override { return CatSize::regular; }
    void setCatSize(CatSize) override {}
    void setReleaseMode(ReleaseMode) override {}
    void reloadCat() override {}
    void setAgent(std::optional<AnimationName>, bool) override {}
    void cancelStrike(StrikeOutcome) override {}
    std::vector<CatTrick> tricks() const override { return {}; }
    bool canPerform(CatTrick) const override { return false; }
    bool perform(CatTrick) override { return false; }
    void showAnimation(AnimationName, double) override {}
    Facing facing() const override { return Facing::right; }
    void setFacing(Facing) override {}
};

class QuietSession final : public AgentSessionPort {
public:
    QString start(const QString&, const std::optional<QString>&) override { return QStringLiteral("sheet"); }
    void cancel() override {}
    std::vector<ActionLogEntry> actionLogRows() const override { return {}; }
};

class NoStudio final : public CatStudioPort {
public:
    std::optional<Catalog> catalog() const override { return std::nullopt; }
    void sync() override {}
    void jobChanged(const QString&) override {}
    void catReady(const QString&) override {}
    void reset() override {}
};

class NoPermissions final : public PermissionsMonitorPort {
public:
    DevicePermissions snapshot() const override { return {}; }
};

class KeptToken final : public TokenStore {
public:
    std::optional<QString> token() const override { return token_; }
    void saveToken(const QString& token) override { token_ = token; }
    void clear() override { token_.reset(); }

private:
    std::optional<QString> token_ = QStringLiteral("sheet");
};

class KeptSettings final : public SettingsStore {
public:
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override { values_.insert(key, value); }
    void remove(const QString& key) override { values_.remove(key); }

private:
    QVariantMap values_;
};

class Unheard final : public Announcer {
public:
    void announce(const QString&) override {}
};

// A fixed morning, so that the sheet reads the same every time.
QDateTime sheetNow()
{
    return QDateTime(QDate(2026, 3, 2), QTime(10, 30));
}

void settle(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The whole stand-in world of one sheet: the built-in cats, chats kept only
// in memory (the service's address answers nothing) and the model.
struct World {
    World(const DesignContext& context, const Folders& folders)
        : design(context)
        , cats(QUrl::fromLocalFile(folders.pets), QUrl::fromLocalFile(folder.path()), settings, downloader)
        , decoder(folders.decoderModule, context.timers())
    {
        account = std::make_unique<AccountService>(api, [](const QUrl&) {});
        model = std::make_unique<AppModel>(
            AppModel::Neighbours{
                .desktopCat = cat,
                .session = session,
                .account = *account,
                .tokens = tokens,
                .store = cats,
                .studio = studio,
                .conversations = chatsPort,
                .toasts = toasts,
                .permissions = permissions,
                .defaults = settings,
            },
            AppearancePreference(settings), [](AppearanceChoice) {});
        model->accountChanged();
        model->setShowsOnboarding(false);
    }

    const DesignContext& design;
    QTemporaryDir folder;
    KeptSettings settings;
    KeptToken tokens;
    QNetworkAccessManager network;
    NemiAPI api{QUrl(QStringLiteral("http://127.0.0.1:9")), NemiAPI::clientTag(), &tokens, &network};
    NetworkCatDownloader downloader{network};
    CatStore cats;
    MovieCodecModule decoder;
    CodecClipDurationReader durations{decoder.source()};
    ClipPackLoader clips{durations};
    LiveCatEnvironment liveCats =
        LiveCatEnvironment::live(cats, clips, movieDecoder(decoder.source()), design.accessibility());
    StillCat cat;
    QuietSession session;
    NoStudio studio;
    NoPermissions permissions;
    ConversationStore chats{api, [] { return sheetNow(); }};
    LiveConversationStore chatsPort{chats};
    NemiToastCenter toastCenter{design.timers(), [] { return false; }};
    ToastCenterPort toasts{toastCenter};
    Unheard announcer;
    std::unique_ptr<AccountService> account;
    std::unique_ptr<AppModel> model;
};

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
    QStringList written;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString path = QDir(folder).filePath(QStringLiteral("chats-") + nameOf(scheme) + QStringLiteral(".png"));
        if (!chatsSheet(design, scheme, folders).save(path, "PNG")) {
            return failure(QStringLiteral("Could not write %1.").arg(path));
        }
        written.push_back(path);
    }
    return written;
}

} // namespace nemi::gallery
