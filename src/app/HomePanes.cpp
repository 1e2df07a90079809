#include "app/HomePanes.h"

#include "app/AppIcon.h"
#include "model/AppModel.h"
#include "ui/cats/CatsTab.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/HomeView.h"
#include "ui/home/PermissionChecklist.h"
#include "ui/home/SettingsTab.h"
#include "ui/onboarding/OnboardingFlow.h"

#include <QGuiApplication>

namespace nemi {

HomePanes::HomePanes(Parts parts)
    : parts_(std::move(parts))
    , files_(parts_.files ? *parts_.files : dialogPicker_)
{
}

CatStageFactory HomePanes::stages() const
{
    return LiveCatStage::factory(parts_.design, parts_.cats);
}

CatLooks HomePanes::looks() const
{
    return CatLooks::over(parts_.store, parts_.clips, parts_.pictures);
}

QWidget* HomePanes::makeView(QWidget& window)
{
    return new HomeView(
        HomeView::Parts{
            .model = parts_.model,
            .conversations = parts_.conversations,
            .toasts = parts_.toasts,
            .design = parts_.design,
            .panes = {
                .chats =
                    [this](QWidget* parent) {
                        return new ChatsDetail(
                            ChatsDetail::Parts{
                                .model = parts_.model,
                                .conversations = parts_.conversations,
                                .store = parts_.store,
                                .clips = parts_.clips,
                                .design = parts_.design,
                                .announcer = parts_.announcer,
                                .makeStage = stages(),
                                .now = [] { return QDateTime::currentDateTime(); },
                            },
                            parent);
                    },
                .cats =
                    [this](QWidget* parent, CatPreview& preview) {
                        return new CatsTab(parts_.design,
                            CatsTab::Host{
                                .model = parts_.model,
                                .preview = preview,
                                .makeStage = stages(),
                                .looks = looks(),
                            },
                            parent);
                    },
                .create =
                    [this](QWidget* parent) {
                        return new CreateTab(
                            CreateTab::Parts{
                                .design = parts_.design,
                                .model = parts_.model,
                                .cats = parts_.cats,
                                .catReady = parts_.catReady,
                                .files = files_,
                                .previews = previews_,
                            },
                            parent);
                    },
                .settings =
                    [this](QWidget* parent) {
                        return new SettingsTab(
                            SettingsTab::Parts{
                                .model = parts_.model,
                                .design = parts_.design,
                                .icon = AppIcon::icon(),
                                .build = parts_.build,
                                .heldModifiers = &QGuiApplication::queryKeyboardModifiers,
                                .makeChecklist =
                                    [this](QWidget* holder) {
                                        return new PermissionChecklist(
                                            parts_.design, parts_.model.permissions(), holder);
                                    },
                            },
                            parent);
                    },
                .onboarding =
                    [this](QWidget* parent, std::function<void()> onFinish) {
                        return new OnboardingFlow(parts_.design, parts_.model, parts_.settings, stages(),
                            OnboardingProgress(!parts_.model.signedIn()), std::move(onFinish), parent);
                    },
            },
        },
        &window);
}

} // namespace nemi
