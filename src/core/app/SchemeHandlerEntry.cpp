#include "core/app/SchemeHandlerEntry.h"

#include <algorithm>

namespace nemi {

namespace {

// A path as one argument of the Exec key, quoted when it must be: inside the quotes '"', '`',
// '$' and '\' take a backslash, then the key's value escapes every backslash
// again, and a literal '%' is written twice.
QString execArgument(const QString& path)
{
    // A plain path goes bare: xdg-open on a desktop of no known kind runs
    // the Exec key's first word as written, quotes and all.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`%=");
    if (std::none_of(path.begin(), path.end(), [](QChar c) { return reserved.contains(c); })) {
        return path;
    }
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return quoted;
}

} // namespace

std::optional<QString> SchemeHandlerEntry::text(const QString& programPath)
{
    const bool holdsControl
        = std::any_of(programPath.begin(), programPath.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (programPath.isEmpty() || holdsControl) {
        return std::nullopt;
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Nemi\n"
                          "Comment=Opens Nemi links\n"
                          "Exec=%1 %u\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=%2;\n")
        .arg(execArgument(programPath), QLatin1String(mimeType));
}

} // namespace nemi
