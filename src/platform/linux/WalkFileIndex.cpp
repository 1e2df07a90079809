#include "platform/linux/WalkFileIndex.h"

#include "core/text/Decomposition.h"
#include "platform/linux/PosixFiles.h"

#include <QChar>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <algorithm>
#include <deque>

namespace nemi {

namespace {

using Clock = std::chrono::steady_clock;

const QStringList& documentTypes()
{
    static const QStringList types{QStringLiteral("application/pdf"), QStringLiteral("application/rtf"),
        QStringLiteral("application/msword"), QStringLiteral("application/epub+zip"),
        QStringLiteral("application/vnd.openxmlformats-officedocument."), QStringLiteral("application/vnd.oasis.opendocument."),
        QStringLiteral("application/vnd.ms-excel"), QStringLiteral("application/vnd.ms-powerpoint")};
    return types;
}

// One walk's view of a file: what it is, found out at most once.
class WalkCandidate {
public:
    WalkCandidate(QString path, QString name, PosixFiles::ItemType type, qint64 size)
        : m_path(std::move(path))
        , m_name(std::move(name))
        , m_type(type)
        , m_size(size)
    {
    }

    const QString& path() const { return m_path; }
    const QString& name() const { return m_name; }
    PosixFiles::ItemType type() const { return m_type; }

    QMimeType mimeType() const
    {
        static const QMimeDatabase database;
        return database.mimeTypeForFile(m_name, QMimeDatabase::MatchExtension);
    }

    // The file's text, folded, when it is a small text file.
    std::optional<QString> text() const
    {
        if (m_type != PosixFiles::ItemType::file || m_size > WalkFileIndex::maxTextBytes) {
            return std::nullopt;
        }
        const QMimeType type = mimeType();
        if (!type.isDefault() && !type.inherits(QStringLiteral("text/plain"))) {
            return std::nullopt;
        }
        const auto bytes = PosixFiles::readStart(m_path, WalkFileIndex::maxTextBytes);
        if (!bytes || bytes->contains('\0')) {
            return std::nullopt;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(*bytes);
        if (decoder.hasError()) {
            return std::nullopt;
        }
        return WalkFileIndex::folded(decoded);
    }

    bool isKind(FileKind kind) const
    {
        if (kind == FileKind::folder) {
            return m_type == PosixFiles::ItemType::folder;
        }
        if (m_type == PosixFiles::ItemType::folder) {
            return false;
        }
        const QMimeType type = mimeType();
        switch (kind) {
        case FileKind::pdf:
            return type.inherits(QStringLiteral("application/pdf"));
        case FileKind::image:
            return type.name().startsWith(u"image/");
        case FileKind::document:
            return type.inherits(QStringLiteral("text/plain"))
                || std::any_of(documentTypes().begin(), documentTypes().end(),
                    [&](const QString& prefix) { return type.name().startsWith(prefix); })
                || (type.isDefault() && text().has_value());
        case FileKind::folder:
            break;
        }
        return false;
    }

private:
    QString m_path;
    QString m_name;
    PosixFiles::ItemType m_type;
    qint64 m_size;
};

struct FoldedQuery {
    QStringList names;
    bool anyName;
    QString content;
    std::optional<FileKind> kind;

    bool matches(const WalkCandidate& candidate) const
    {
        if (kind && !candidate.isKind(*kind)) {
            return false;
        }
        const QString name = WalkFileIndex::folded(candidate.name());
        const auto inName = [&](const QString& word) { return name.contains(word); };
        const bool nameMatches = anyName ? std::any_of(names.begin(), names.end(), inName)
                                         : std::all_of(names.begin(), names.end(), inName);
        if (nameMatches && !names.isEmpty()) {
            return true;
        }
        if (content.isEmpty()) {
            return false;
        }
        const std::optional<QString> text = candidate.text();
        return text && text->contains(content);
    }
};

} // namespace

QString WalkFileIndex::folded(QStringView text)
{
    std::u32string kept;
    for (const char32_t scalar : decomposedScalars(text)) {
        if (QChar::category(scalar) != QChar::Mark_NonSpacing) {
            kept.push_back(scalar);
        }
    }
    return QString::fromUcs4(kept.data(), static_cast<qsizetype>(kept.size())).toCaseFolded();
}

std::optional<QStringList> WalkFileIndex::find(
    const FileQuery& query, const QString& folder, std::chrono::milliseconds time, int limit)
{
    const Clock::time_point deadline = Clock::now() + time;
    if (!PosixFiles::names(folder)) {
        return std::nullopt;
    }
    FoldedQuery folded{{}, query.anyName, WalkFileIndex::folded(query.content), query.kind};
    for (const QString& name : query.names) {
        if (!name.isEmpty()) {
            folded.names.append(WalkFileIndex::folded(name));
        }
    }
    QStringList found;
    std::deque<QString> folders{folder};
    while (!folders.empty() && found.size() < limit && Clock::now() < deadline) {
        const QString current = std::move(folders.front());
        folders.pop_front();
        Result<QStringList> names = PosixFiles::names(current);
        if (!names) {
            continue;
        }
        std::sort(names->begin(), names->end());
        for (const QString& name : *names) {
            if (name.startsWith(u'.')) {
                continue;
            }
            const QString path = current + u'/' + name;
            const std::optional<PosixFiles::ItemInfo> info = PosixFiles::infoOf(path);
            if (!info) {
                continue;
            }
            const WalkCandidate candidate(path, name, info->type, info->size);
            if (candidate.type() == PosixFiles::ItemType::folder) {
                folders.push_back(path);
            }
            if (folded.matches(candidate)) {
                found.append(path);
                if (found.size() >= limit) {
                    break;
                }
            }
            if (Clock::now() >= deadline) {
                break;
            }
        }
    }
    return found;
}

} // namespace nemi
