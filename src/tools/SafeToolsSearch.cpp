#include "tools/SafeTools.h"

#include <QRegularExpression>

#include <algorithm>

namespace nemi {

namespace {

std::optional<FileKind> kindNamed(const std::optional<QString>& kind)
{
    const QString name = kind.value_or(QString()).toLower();
    if (name == u"pdf") {
        return FileKind::pdf;
    }
    if (name == u"image") {
        return FileKind::image;
    }
    if (name == u"document") {
        return FileKind::document;
    }
    if (name == u"folder") {
        return FileKind::folder;
    }
    return std::nullopt;
}

// The search takes "*" as written by someone used to wildcards; names
// are matched as parts anyway.
QString withoutStars(QString text)
{
    return text.remove(u'*');
}

} // namespace

ToolReply SafeTools::searchFiles(
    const QString& query, const std::optional<QString>& kind, const std::optional<QString>& folder)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        return ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("query is required"));
    }
    std::optional<QString> scope = folder ? safePath(folder, true) : std::nullopt;
    if (!scope || PosixFiles::targetTypeOf(*scope) != PosixFiles::ItemType::folder) {
        scope = m_workspace.home();
    }
    const QString whole = withoutStars(trimmed);
    QStringList words;
    for (const QString& word : trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        words.append(withoutStars(word));
    }
    std::vector<FileQuery> queries{{{whole}, false, whole, kindNamed(kind)}};
    if (words.size() >= 2) {
        queries.push_back({words, false, whole, kindNamed(kind)});
        queries.push_back({words, true, whole, kindNamed(kind)});
    }
    for (const FileQuery& each : queries) {
        const std::optional<QStringList> found = spotlight(each, *scope);
        if (!found) {
            return ToolReply::failed(QStringLiteral("File search is not available right now."));
        }
        if (!found->isEmpty()) {
            return ToolReply::ok(found->join(u'\n'));
        }
    }
    return ToolReply::ok(QStringLiteral("no files found"));
}

std::optional<QStringList> SafeTools::spotlight(const FileQuery& query, const QString& scope)
{
    const std::optional<QStringList> found = m_index.find(query, scope, searchTime, searchResults);
    if (!found) {
        return std::nullopt;
    }
    const QStringList folders = roots();
    QStringList shown;
    for (const QString& path : *found) {
        if (shown.size() >= searchResults || !safePath(path, false)) {
            continue;
        }
        // Hidden places below the root the path lies in (a cache folder,
        // a dot file) are never listed.
        const auto root = std::find_if(folders.begin(), folders.end(),
            [&](const QString& folder) { return path == folder || path.startsWith(folder + u'/'); });
        const QStringView inside = root == folders.end() ? QStringView(path) : QStringView(path).sliced(root->size());
        const QList<QStringView> parts = inside.split(u'/');
        const bool hidden
            = std::any_of(parts.begin(), parts.end(), [](QStringView part) { return part.startsWith(u'.'); });
        if (!hidden) {
            shown.append(displayPath(path));
        }
    }
    return shown;
}

} // namespace nemi
