#include "ui/account/SignInSheetHost.h"

#include "model/AppModel.h"
#include "ui/account/SignInSheet.h"

namespace nemi {

SignInSheetHost::SignInSheetHost(AppModel& model, const DesignContext& design, QWidget* window)
    : model_(model)
    , design_(design)
    , window_(window)
{
    connect(&model_, &AppModel::showsSignInChanged, this, &SignInSheetHost::sync);
    sync();
}

SignInSheetHost::~SignInSheetHost()
{
    delete sheet_;
}

SignInSheet* SignInSheetHost::sheet() const
{
    return sheet_ && sheet_->isVisible() ? sheet_.data() : nullptr;
}

void SignInSheetHost::sync()
{
    if (!model_.showsSignIn()) {
        if (sheet_) {
            sheet_->dismiss();
        }
        return;
    }
    if (!sheet()) {
        auto* sheet = new SignInSheet(model_, design_, false, window_);
        connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
        sheet_ = sheet;
        sheet->open();
    }
    sheet_->raise();
    sheet_->activateWindow();
}

} // namespace nemi
