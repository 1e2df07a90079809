#include "model/CatRefusalNotice.h"

#include "model/AppModel.h"
#include "model/ports/CatStudioPort.h"

namespace nemi {

CatRefusalNotice::CatRefusalNotice(AppModel& model)
    : QObject(&model)
{
    connect(&model.studio(), &CatStudioPort::notInstalled, this, [this, &model](const QString& sentence) {
        if (model.tab() != HomeTab::cats) {
            return;
        }
        waiting_ = sentence;
        Q_EMIT waiting();
    });
    connect(&model, &AppModel::tabChanged, this, [this, &model] {
        if (model.tab() != HomeTab::cats) {
            waiting_.reset();
        }
    });
}

} // namespace nemi
