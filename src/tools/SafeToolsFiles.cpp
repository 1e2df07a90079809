#include "tools/SafeTools.h"

#include "core/text/UnicodeScalars.h"
#include "core/text/Wording.h"
#include "core/tools/ToolArguments.h"

#include <QCollator>
#include <QDateTime>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace nemi {

namespace {

ToolReply notFound()
{
    return ToolReply::failed(QStringLiteral("Not found."));
}

QString finalComponent(const QString& path)
{
    return path.section(u'/', -1);
}

bool isNewline(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// A whole decimal number with an optional sign.
std::optional<qint64> wholeNumber(const std::optional<QString>& text)
{
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    const QStringView digits = text->front() == u'+' || text->front() == u'-' ? QStringView(*text).sliced(1) : *text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The bytes up to the limit, and those after it that finish the UTF-8
// sequence the limit cut (at most three).
QByteArray cutWhole(const QByteArray& bytes, qsizetype limit)
{
    if (bytes.size() <= limit) {
        return bytes;
    }
    const auto byte = [&](qsizetype index) { return static_cast<unsigned char>(bytes.at(index)); };
    qsizetype lead = limit - 1;
    while (lead > 0 && limit - lead < 4 && (byte(lead) & 0xC0) == 0x80) {
        --lead;
    }
    const qsizetype length = byte(lead) >= 0xF0 ? 4 : byte(lead) >= 0xE0 ? 3 : byte(lead) >= 0xC0 ? 2 : 1;
    return bytes.left(std::min(bytes.size(), std::max(limit, lead + length)));
}

// The first user-perceived characters of the text.
QString firstCharacters(const QString& text, qint64 count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qint64 seen = 0; seen < count; ++seen) {
        end = graphemes.toNextBoundary();
        if (end < 0) {
            return text;
        }
    }
    return text.left(end);
}

} // namespace

QString SafeTools::listingLine(const QString& name, const std::optional<PosixFiles::ItemInfo>& values)
{
    QString shown = name;
    std::replace_if(shown.begin(), shown.end(), isNewline, u' ');
    QString kind = QStringLiteral("file");
    if (values) {
        switch (values->type) {
        case PosixFiles::ItemType::link:
            kind = QStringLiteral("link");
            break;
        case PosixFiles::ItemType::folder:
            kind = QStringLiteral("folder");
            break;
        case PosixFiles::ItemType::file:
            // A launcher is what an app is in a folder here.
            kind = name.endsWith(u".desktop") ? QStringLiteral("app") : QStringLiteral("file");
            break;
        case PosixFiles::ItemType::none:
        case PosixFiles::ItemType::other:
            break;
        }
    }
    const QString size = values && kind == u"file" && values->type == PosixFiles::ItemType::file
        ? QString::number(values->size)
        : QStringLiteral("-");
    const QString time = values
        ? QDateTime::fromMSecsSinceEpoch(values->modifiedMs).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        : QStringLiteral("-");
    return QStringList{shown, kind, size, time}.join(u'\t');
}

ToolReply SafeTools::listDir(const std::optional<QString>& given) const
{
    const std::optional<QString> path = safePath(given, true);
    if (!path) {
        return outsideHome();
    }
    if (PosixFiles::targetTypeOf(*path) != PosixFiles::ItemType::folder) {
        return notFound();
    }
    const Result<QStringList> names = PosixFiles::names(*path);
    if (!names) {
        return ToolReply::failed(QStringLiteral("Could not list the folder: ") + names.error().message);
    }
    QStringList visible;
    std::copy_if(names->begin(), names->end(), std::back_inserter(visible),
        [](const QString& name) { return !name.startsWith(u'.'); });
    QCollator order{QLocale(QLocale::English, QLocale::UnitedStates)};
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(visible.begin(), visible.end(),
        [&](const QString& a, const QString& b) { return order.compare(a, b) < 0; });

    QString text = QStringLiteral("entries: ") + QString::number(visible.size());
    qsizetype budget = unicodeScalarCount(text);
    for (qsizetype index = 0; index < std::min<qsizetype>(visible.size(), listingLines); ++index) {
        const QString& name = visible.at(index);
        const QString line = listingLine(name, PosixFiles::infoOf(*path + u'/' + name));
        budget += unicodeScalarCount(line) + 1;
        if (budget > listingScalars) {
            break;
        }
        text += u'\n' + line;
    }
    return ToolReply::ok(text);
}

ToolReply SafeTools::readFile(const std::optional<QString>& given, const std::optional<QString>& maxChars) const
{
    const std::optional<QString> path = safePath(given, true);
    if (!path) {
        return outsideHome();
    }
    const qint64 characters = std::max<qint64>(wholeNumber(maxChars).value_or(defaultMaxChars), 1);
    const qsizetype limit = static_cast<qsizetype>(std::min<qint64>(characters, readBytes));
    const auto bytes = PosixFiles::readStart(*path, limit + 3);
    if (!bytes) {
        return bytes.error() == PosixFiles::ReadFailure::notFound ? notFound()
                                                                  : ToolReply::failed(QStringLiteral("Could not read the file."));
    }
    const QByteArray read = cutWhole(*bytes, limit);
    const ToolReply binary = ToolReply::failed(QStringLiteral("That is a binary file, not text."));
    if (read.contains('\0')) {
        return binary;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(read);
    if (decoder.hasError()) {
        return binary;
    }
    return ToolReply::ok(firstCharacters(decoded, characters));
}

ToolReply SafeTools::makeFolder(const std::optional<QString>& given, const Approval* approval) const
{
    const std::optional<QString> path = safePath(given, true);
    if (!path) {
        return outsideHome();
    }
    if (std::optional<ToolReply> refusal = ownRefusal(*path, OwnFolders::Reach::item)) {
        return *refusal;
    }
    if (std::optional<ToolReply> refusal = runRefusal(approval, {*path})) {
        return *refusal;
    }
    if (PosixFiles::typeOf(*path) != PosixFiles::ItemType::none) {
        return ToolReply::failed(QStringLiteral("Something with that name already exists."));
    }
    if (std::optional<QString> error = PosixFiles::makeFolders(*path)) {
        return ToolReply::failed(QStringLiteral("Could not make the folder: ") + *error);
    }
    return ToolReply::ok(QStringLiteral("created ") + displayPath(*path));
}

ToolReply SafeTools::transfer(
    const std::optional<QString>& from, const std::optional<QString>& to, bool copy, const Approval* approval) const
{
    const TransferPlan plan = planTransfer(from, to, copy, approval);
    if (const ToolReply* refusal = std::get_if<ToolReply>(&plan)) {
        return *refusal;
    }
    const Transfer& ready = std::get<Transfer>(plan);
    if (std::optional<QString> error = make(ready, copy)) {
        return ToolReply::failed((copy ? QStringLiteral("Could not copy: ") : QStringLiteral("Could not move: ")) + *error);
    }
    return ToolReply::ok((copy ? QStringLiteral("copied to ") : QStringLiteral("moved to ")) + displayPath(ready.destination));
}

ToolReply SafeTools::renameFile(
    const std::optional<QString>& given, const std::optional<QString>& newName, const Approval* approval) const
{
    const std::optional<QString> path = safePath(given, false);
    const QString name = newName.value_or(QString()).trimmed();
    if (std::optional<QString> problem = ToolArguments::nameProblem(u"new_name", name)) {
        return ToolReply::refused(ToolOutcome::invalidArgs, std::move(*problem));
    }
    if (!path || !safePath(given, true) || name.isEmpty()) {
        return ToolReply::refused(
            ToolOutcome::invalidArgs, QStringLiteral("path and a new_name without slashes are required"));
    }
    return transfer(*path, path->left(path->lastIndexOf(u'/') + 1) + name, false, approval);
}

ToolReply SafeTools::openFile(const std::optional<QString>& given)
{
    const std::optional<QString> path = safePath(given, true);
    if (!path) {
        return outsideHome();
    }
    if (PosixFiles::targetTypeOf(*path) == PosixFiles::ItemType::none) {
        return notFound();
    }
    if (PolicyEngine::fileRisk(*path) == FileRisk::runsScript) {
        return ToolReply::refused(ToolOutcome::blocked,
            QStringLiteral("That file runs a script or command when it is opened, so it was not opened."));
    }
    const QString name = finalComponent(*path);
    if (!m_workspace.open(QUrl::fromLocalFile(*path).toString(QUrl::FullyEncoded))) {
        return ToolReply::failed(QStringLiteral("Could not open ") + name + u'.');
    }
    return ToolReply::ok(QStringLiteral("Opened ") + name + u'.');
}

ToolReply SafeTools::revealFile(const std::optional<QString>& given)
{
    const std::optional<QString> path = safePath(given, true);
    if (!path) {
        return outsideHome();
    }
    if (PosixFiles::targetTypeOf(*path) == PosixFiles::ItemType::none) {
        return notFound();
    }
    const QString name = finalComponent(*path);
    if (!m_workspace.reveal(*path)) {
        return ToolReply::failed(QStringLiteral("Could not open ") + name + u'.');
    }
    return ToolReply::ok(Wording::forLinux(u"Here\u2019s %1 in Finder.").arg(name));
}

} // namespace nemi
