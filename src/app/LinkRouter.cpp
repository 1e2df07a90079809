#include "app/LinkRouter.h"

#include "app/AppLog.h"
#include "core/app/NemiLink.h"
#include "model/AppModel.h"
#include "model/ports/CatStudioPort.h"
#include "model/ports/HomeWindowPort.h"

namespace nemi {

LinkRouter::LinkRouter(AppModel& model, HomeWindowPort& home) : model_(&model), home_(home) {}

void LinkRouter::open(const QString& text)
{
    const auto link = NemiLink::parse(text);
    if (!link || !model_) {
        qCDebug(appLog) << "a link that is not one of Nemi's was dropped";
        return;
    }
    switch (link->kind) {
    case NemiLink::Kind::auth:
        // Only a Google sign-in this app started and still waits for takes it.
        if (!model_->exchangeAuthCode(link->url)) {
            qCDebug(appLog) << "a sign-in link was dropped: no Google sign-in of this app waits for it";
        }
        return;
    case NemiLink::Kind::cat:
        model_->studio().catReady(link->catID);
        model_->setTab(HomeTab::cats);
        home_.show(std::nullopt, std::nullopt);
        return;
    }
}

} // namespace nemi
