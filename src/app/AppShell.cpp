#include "app/AppShell.h"

#include "app/HotKeys.h"
#include "app/ShellSession.h"
#include "app/menubar/MenuBarController.h"
#include "model/AppModel.h"
#include "model/ports/CatStudioPort.h"
#include "model/ports/ChatBarPort.h"
#include "model/ports/ConversationStorePort.h"
#include "model/ports/DesktopCatPort.h"
#include "model/ports/HomeWindowPort.h"
#include "platform/AppNotifications.h"
#include "platform/SettingsStore.h"
#include "platform/Timers.h"
#include "platform/linux/SingleInstance.h"
#include "service/AccountService.h"
#include "service/AgentTransport.h"
#include "service/TokenStore.h"

#include <QCoreApplication>

namespace nemi {

AppShell::AppShell(Parts parts, QObject* parent)
    : QObject(parent)
    , p_(parts)
    , stop_(parts.session, parts.model)
    , quit_(parts.model, parts.timers, [] { QCoreApplication::quit(); })
    , toggle_(parts.chat, parts.timers)
    , reminders_(parts.model, parts.notifier)
    , links_(parts.model, parts.home)
    , computer_(parts.model, parts.floatingToasts)
{
}

AppShell::~AppShell() = default;

void AppShell::launch()
{
    wireSession();
    p_.session.startWatchingTheDevice();
    p_.session.client().connect();
    p_.model.studio().sync();
    wireWindows();
    menuBar_ = std::make_unique<MenuBarController>(MenuBarController::Neighbours{
        .model = p_.model,
        .home = p_.home,
        .chat = p_.chat,
        .item = p_.tray,
        .notifications = p_.notifications,
        .design = p_.design,
        .stop = [this] { stop_.stopEverything(); },
        .quit = [this] { quit_.quit(); },
        .modifiers = {},
    });
    registerHotKeys();
    scheduleOnboarding();
}

void AppShell::open(const QString& message)
{
    if (message == SingleInstance::reopen) {
        p_.home.show(std::nullopt, std::nullopt);
        return;
    }
    links_.open(message);
}

void AppShell::wireSession()
{
    AppModel& model = p_.model;
    ShellSession& session = p_.session;
    QPointer<AppModel> weakModel(&model);
    session.onState = [weakModel, &session](std::optional<AnimationName> state) {
        if (weakModel) {
            weakModel->desktopCat().setAgent(state, session.currentTask().has_value());
            weakModel->agentChanged(state);
        }
    };
    session.onNews = p_.agentNews;
    session.onReply = [weakModel](const QString& text) {
        if (weakModel) {
            weakModel->replyChanged(text);
        }
    };
    session.onReminder = [this](const QString& text) { reminders_.deliver(text); };
    session.onCatJob = [weakModel](const QString& jobID) {
        if (weakModel) {
            weakModel->studio().jobChanged(jobID);
        }
    };
    session.onCatReady = [weakModel](const QString& jobID, const QString& catID) {
        if (weakModel) {
            weakModel->studio().jobChanged(jobID);
            weakModel->studio().catReady(catID);
        }
    };
    session.onConversation = [weakModel](const QString& task, const QString& conversation, const QString& title) {
        if (weakModel) {
            weakModel->conversations().conversationStarted(task, conversation, title);
        }
    };
    session.onAgentMessage
        = [weakModel](const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta) {
              if (weakModel) {
                  weakModel->conversations().agentMessage(task, text, delta);
              }
          };
    session.onTaskDone = [weakModel](const QString& task, const std::optional<QString>& conversation) {
        if (weakModel) {
            weakModel->conversations().taskDone(task, conversation);
        }
    };
    session.computerSwitch().isEnabled = [this] { return computer_.isEnabled(); };
    session.computerSwitch().allow = [this] { computer_.allow(); };
    session.onAccountChanged = [&account = p_.account] { account.refresh(); };
    session.onLink = [weakModel](bool open) {
        if (weakModel) {
            weakModel->linkChanged(open);
        }
    };
    session.onNeedsSignIn = [weakModel, &session, &tokens = p_.tokens] {
        // A socket that withheld the token was refused for that, not for
        // the token, which stays.
        if (!session.carriesToken()) {
            return;
        }
        tokens.clear();
        if (weakModel) {
            weakModel->accountChanged();
        }
    };
    p_.account.onSession = [weakModel, &session] {
        session.client().disconnect();
        session.client().connect();
        if (weakModel) {
            weakModel->accountChanged();
        }
    };
    p_.computerStop = [this] { stop_.stopEverything(); };
    p_.notifications.observe(AppNotifications::approvalTimedOut, this, [weakModel] {
        if (weakModel) {
            weakModel->desktopCat().showAnimation(AnimationName::confused, confusedSeconds);
        }
    });
}

void AppShell::wireWindows()
{
    p_.catTapped = [this] { toggle_.catTapped(); };
}

void AppShell::registerHotKeys()
{
    p_.hotKeys.registerKillSwitch([this] { stop_.emergencyStop(); }, [this] { stop_.stopEverything(); });
    p_.hotKeys.registerChat([this](std::uint32_t pressTime) { toggle_.toggle(pressTime); });
}

void AppShell::scheduleOnboarding()
{
    if (p_.settings.value(AppModel::kOnboardingCompletedKey).toBool()) {
        return;
    }
    QPointer<AppShell> self(this);
    p_.timers.schedule(onboardingDelay, [self] {
        if (self) {
            self->p_.home.show(std::nullopt, std::nullopt);
        }
    });
}

} // namespace nemi
