#include "support/app/ModelHarness.h"

#include "app/AppearanceBinding.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace nemi::test {

ModelHarness::ModelHarness()
{
    store = std::make_unique<CatStore>(QUrl::fromLocalFile(folder.filePath(QStringLiteral("bundle"))),
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("user"))), settings, downloader);
}

void ModelHarness::putOnDesktop(const QString& id)
{
    store->setActiveID(id);
    desktopCat.drawAsked();
}

AppModel& ModelHarness::make()
{
    account = std::make_unique<AccountService>(api, [this](const QUrl& url) { opened.push_back(url); });
    model = std::make_unique<AppModel>(
        AppModel::Neighbours{
            .desktopCat = desktopCat,
            .session = session,
            .account = *account,
            .tokens = tokens,
            .store = *store,
            .studio = studio,
            .conversations = chatsPort ? *chatsPort : conversations,
            .toasts = toasts,
            .permissions = permissions,
            .defaults = settings,
        },
        AppearancePreference(settings), applyingTo(appearance));
    session.onState = [this](std::optional<AnimationName> state) { model->agentChanged(state); };
    return *model;
}

bool ModelHarness::signIn(const QString& email)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"),
        {200, R"({"token":"tok-signed-in","user":{"id":"u1"}})"});
    QJsonObject user{{QStringLiteral("id"), QStringLiteral("u1")}, {QStringLiteral("email"), email}};
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"),
        {200, QJsonDocument(QJsonObject{{QStringLiteral("user"), user}}).toJson(QJsonDocument::Compact)});
    bool done = false;
    model->logIn(email, QStringLiteral("secret"), [&](const Result<void, NemiAPI::Failure>&) { done = true; });
    return spinUntil([&] { return done; });
}

QString ModelHarness::shownToast() const
{
    return toastCenter.current() ? toastCenter.current()->text : QString();
}

QString ModelHarness::waitingToast() const
{
    return toastCenter.waiting() ? toastCenter.waiting()->text : QString();
}

} // namespace nemi::test
