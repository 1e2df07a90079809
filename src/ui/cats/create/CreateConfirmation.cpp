#include "ui/cats/create/CreateConfirmation.h"

#include <QMessageBox>
#include <QPushButton>

namespace nemi::CreateConfirmation {

QMessageBox* ask(QWidget& parent, const Content& content, std::function<void()> onConfirm)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, content.title, content.title, QMessageBox::NoButton, &parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(content.message);
    QPushButton* confirm = box->addButton(content.confirmTitle, QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(QStringLiteral("Keep going"), QMessageBox::RejectRole);
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [confirm, onConfirm = std::move(onConfirm)](QAbstractButton* button) {
        if (button == confirm) {
            onConfirm();
        }
    });
    box->open();
    return box;
}

} // namespace nemi::CreateConfirmation
