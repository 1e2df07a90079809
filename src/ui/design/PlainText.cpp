#include "ui/design/PlainText.h"

#include <QLabel>
#include <QMessageBox>

namespace nemi {

QString PlainText::forAction(const QString& text)
{
    QString doubled = text;
    return doubled.replace(u'&', QStringLiteral("&&"));
}

void PlainText::keepPlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // Qt gives the informative line the box's format only in later versions.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
    }
}

} // namespace nemi
