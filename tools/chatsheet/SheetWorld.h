#pragma once

#include "chatsheet/ChatsSheet.h"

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
#include "platform/AccessibilitySettings.h"
#include "platform/Announcer.h"
#include "platform/SettingsStore.h"
#include "service/AccountService.h"
#include "service/TokenStore.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiToastCenter.h"
#include "ui/livecat/LiveCatEnvironment.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace nemi::gallery {

// The neighbours of the model that the sheets' views never reach: a cat
// that stands still, a session that starts nothing, no studio, no
// permissions.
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
    void reloadCat(Reloaded) override {}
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
    std::vector<ActionLogEntry> actionLogRows() const override { return rows; }
    void clearActionLog() override { rows.clear(); }

    // What the log holds, newest first, as a sheet sets it.
    std::vector<ActionLogEntry> rows;
};

class NoStudio : public CatStudioPort {
public:
    std::optional<Catalog> catalog() const override { return std::nullopt; }
    std::optional<CatProfile> finished() const override { return std::nullopt; }
    std::optional<CatJob> job() const override { return std::nullopt; }
    std::optional<QString> busy() const override { return std::nullopt; }
    std::optional<QString> error() const override { return std::nullopt; }
    void clearError() override {}
    std::optional<double> downloading() const override { return std::nullopt; }
    void appear() override {}
    void disappear() override {}
    void refresh() override {}
    void sync() override {}
    void signedOut() override {}
    void jobChanged(const QString&) override {}
    void catReady(const QString&) override {}
    void start(const QString&, const QString&, const std::optional<QByteArray>&) override {}
    void redraw(const QString&) override {}
    void shoot() override {}
    void retry(const QString&) override {}
    void reset() override {}
};

class NoPermissions final : public PermissionsMonitorPort {
public:
    PermissionSnapshot snapshot() const override { return {}; }
    bool needsRestart() const override { return false; }
    void startWatching() override {}
    void stopWatching() override {}
    void requestAccessibility() override {}
    void restart() override {}
};

class KeptToken final : public TokenStore {
public:
    std::optional<QString> token() const override { return token_; }
    void saveToken(const QString& token, Saved saved) override
    {
        token_ = token;
        saved(TokenSave::kept);
    }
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

// A fixed morning, so that the sheets read the same every time.
QDateTime sheetNow();

// Turns the event loop until done holds, for 3 s at most.
void settle(const std::function<bool()>& done);

// The whole stand-in world of one sheet: the built-in cats and their live
// stages' environment, chats kept only in memory (the service's address
// answers nothing) and the model.
struct World {
    World(const DesignContext& context, const Folders& folders);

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

} // namespace nemi::gallery
