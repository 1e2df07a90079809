#include "core/policy/HomePaths.h"

#include <QStringList>

namespace nemi::HomePaths {

QString normalized(QStringView absolutePath)
{
    QStringList kept;
    for (const QStringView part : absolutePath.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!kept.isEmpty()) {
                kept.removeLast();
            }
        } else if (part != u".") {
            kept.append(part.toString());
        }
    }
    return u'/' + kept.join(u'/');
}

QString absolute(QStringView path, QStringView home)
{
    QString text = path.trimmed().toString();
    if (text == u"~") {
        text = home.toString();
    } else if (text.startsWith(u"~/")) {
        text.replace(0, 1, home.toString());
    }
    if (!text.startsWith(u'/')) {
        text = home.toString() + u'/' + text;
    }
    return normalized(text);
}

QString shown(QStringView absolutePath, QStringView home)
{
    if (home.isEmpty() || home == u"/" || !isAtOrBelow(absolutePath, home)) {
        return absolutePath.toString();
    }
    return u'~' + absolutePath.sliced(home.size()).toString();
}

bool isAtOrBelow(QStringView path, QStringView folder)
{
    if (folder == u"/") {
        return path.startsWith(u'/');
    }
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() && path.at(folder.size()) == u'/');
}

} // namespace nemi::HomePaths
