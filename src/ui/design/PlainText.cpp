#include "ui/design/PlainText.h"

namespace nemi {

QString PlainText::forAction(const QString& text)
{
    QString doubled = text;
    return doubled.replace(u'&', QStringLiteral("&&"));
}

} // namespace nemi
