#include "core/clips/ClipLibrary.h"

namespace nemi {

namespace {

const QLatin1String kToSeparator("-to-");

bool matchesPose(const QString& text, const QString& pose)
{
    return text.size() >= pose.size() && text.startsWith(pose)
        && (text.size() == pose.size() || text.at(pose.size()) == QLatin1Char('-'));
}

// The longest known pose that the text equals or continues; two different
// matches never have the same length, so there is no tie to break.
std::optional<QString> longestMatch(const QString& text, const ClipLibrary::Poses& known)
{
    std::optional<QString> best;
    for (const QString& pose : known) {
        if (matchesPose(text, pose) && (!best || pose.size() > best->size())) {
            best = pose;
        }
    }
    return best;
}

QString keywordAfter(const QString& text, const QString& pose)
{
    return pose.size() >= text.size() ? QString() : text.mid(pose.size() + 1);
}

bool isNumericPrefix(QStringView prefix)
{
    for (char32_t codePoint : prefix.toUcs4()) {
        if (!QChar::isNumber(codePoint)) {
            return false;
        }
    }
    return true;
}

} // namespace

QString rawValue(JumpRole role)
{
    switch (role) {
    case JumpRole::gather:
        return QStringLiteral("gather");
    case JumpRole::air:
        return QStringLiteral("air");
    case JumpRole::land:
        return QStringLiteral("land");
    }
    return {};
}

QString rawValue(Reach reach)
{
    switch (reach) {
    case Reach::mid:
        return QStringLiteral("mid");
    case Reach::low:
        return QStringLiteral("low");
    case Reach::high:
        return QStringLiteral("high");
    }
    return {};
}

QString ClipLibrary::stem(const QString& name)
{
    const QString lowered = name.toLower();
    const qsizetype hyphen = lowered.indexOf(QLatin1Char('-'));
    if (hyphen <= 0 || !isNumericPrefix(QStringView(lowered).first(hyphen))) {
        return lowered;
    }
    return lowered.mid(hyphen + 1);
}

ClipLibrary::PoseSplit ClipLibrary::splitPose(const QString& text, const Poses& known, bool fallbackWhole)
{
    QString pose;
    if (auto match = longestMatch(text, known)) {
        pose = std::move(*match);
    } else if (fallbackWhole) {
        pose = text;
    } else {
        pose = text.section(QLatin1Char('-'), 0, 0);
    }
    QString keyword = keywordAfter(text, pose);
    return {std::move(pose), std::move(keyword)};
}

std::optional<ClipLibrary::TransitionSplit> ClipLibrary::splitTransition(const QString& text, const Poses& known)
{
    const qsizetype separator = text.indexOf(kToSeparator);
    if (separator < 0) {
        return std::nullopt;
    }
    QString from = text.left(separator);
    const QString tail = text.mid(separator + kToSeparator.size());
    if (from.isEmpty() || tail.isEmpty()) {
        return std::nullopt;
    }
    auto to = longestMatch(tail, known);
    if (!to) {
        return TransitionSplit{std::move(from), tail, {}};
    }
    QString keyword = keywordAfter(tail, *to);
    return TransitionSplit{std::move(from), std::move(*to), std::move(keyword)};
}

} // namespace nemi
