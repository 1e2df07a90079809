#include "core/cats/CreateCopy.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace nemi {

namespace {

const std::map<QString, QString>& clipNames()
{
    static const std::map<QString, QString> names{
        {QStringLiteral("idle-sit"), QStringLiteral("Sits and breathes")},
        {QStringLiteral("idle-sit-look"), QStringLiteral("Looks around")},
        {QStringLiteral("idle-sit-lick"), QStringLiteral("Licks a paw")},
        {QStringLiteral("idle-sit-yes"), QStringLiteral("Nods yes")},
        {QStringLiteral("idle-sit-no"), QStringLiteral("Shakes no")},
        {QStringLiteral("idle-sit-push-left"), QStringLiteral("Bats to the left")},
        {QStringLiteral("idle-sit-push-right"), QStringLiteral("Bats to the right")},
        {QStringLiteral("loop-walk"), QStringLiteral("Walks")},
        {QStringLiteral("loop-run"), QStringLiteral("Runs")},
        {QStringLiteral("tr-stand-to-walk"), QStringLiteral("Starts walking")},
        {QStringLiteral("tr-walk-to-stand"), QStringLiteral("Stops walking")},
        {QStringLiteral("tr-stand-to-run"), QStringLiteral("Starts running")},
        {QStringLiteral("tr-run-to-stand"), QStringLiteral("Slows down")},
        {QStringLiteral("jump-gather"), QStringLiteral("Crouches to jump")},
        {QStringLiteral("jump-air"), QStringLiteral("Leaps")},
        {QStringLiteral("jump-land"), QStringLiteral("Lands")},
    };
    return names;
}

bool containsAny(const QString& text, std::initializer_list<const char*> phrases)
{
    return std::any_of(phrases.begin(), phrases.end(),
        [&](const char* phrase) { return text.contains(QString::fromUtf8(phrase)); });
}

// Spaces and tabs only: a line break is kept.
QString trimmedOfSpaces(const QString& text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text[from])) {
        ++from;
    }
    while (to > from && blank(text[to - 1])) {
        --to;
    }
    return text.sliced(from, to - from);
}

} // namespace

const std::map<QString, QString>& CreateCopy::poses()
{
    static const std::map<QString, QString> names{
        {QStringLiteral("sit"), QStringLiteral("Sits")},
        {QStringLiteral("stand"), QStringLiteral("Stands")},
        {QStringLiteral("crouch"), QStringLiteral("Crouches")},
        {QStringLiteral("walk"), QStringLiteral("Walks")},
        {QStringLiteral("run"), QStringLiteral("Runs")},
        {QStringLiteral("leap"), QStringLiteral("Leaps")},
        {QStringLiteral("reach"), QStringLiteral("Reaches")},
        {QStringLiteral("lie"), QStringLiteral("Lies down")},
        {QStringLiteral("sleep"), QStringLiteral("Naps")},
        {QStringLiteral("loaf"), QStringLiteral("Loafs")},
        {QStringLiteral("groom"), QStringLiteral("Grooms")},
        {QStringLiteral("look"), QStringLiteral("Looks around")},
    };
    return names;
}

QString CreateCopy::clipName(const QString& clip)
{
    if (const auto named = clipNames().find(clip); named != clipNames().end()) {
        return named->second;
    }
    QString words = clip;
    // One after the other on the shortened text: "idle-loop-" loses both.
    for (const char* prefix : {"idle-", "loop-", "tr-"}) {
        if (words.startsWith(QLatin1String(prefix))) {
            words.remove(0, qsizetype(std::char_traits<char>::length(prefix)));
        }
    }
    words.replace(QStringLiteral("-to-"), QStringLiteral(" to "));
    return inWords(words);
}

QString CreateCopy::inWords(const QString& name)
{
    QString words = name;
    words.replace(u'-', u' ');
    words.replace(u'_', u' ');
    words = trimmedOfSpaces(words);
    if (!words.isEmpty()) {
        words[0] = words[0].toUpper();
    }
    return words;
}

QString CreateCopy::watchTitle(const QString& name, const QString& stage, bool downloading)
{
    if (downloading) {
        return QStringLiteral("Bringing ") + name + QStringLiteral(" home");
    }
    if (stage == u"finishing") {
        return QStringLiteral("Adding the finishing touches");
    }
    if (stage == u"ready") {
        return QStringLiteral("Almost there");
    }
    return QStringLiteral("Making ") + name;
}

QString CreateCopy::friendlyError(const QString& failure)
{
    const QString text = failure.toLower();
    if (containsAny(text, {"internet connection appears", "network connection was lost", "could not connect",
            "timed out", "offline", "cannot find host", "could not be reached"})) {
        return networkSentence();
    }
    if (containsAny(text, {"couldn\u2019t be completed", "couldn't be completed", "nsurlerror", "error domain",
            "the data couldn", "json", "decod", "(null)", "code=", "nemiapi"})) {
        return technicalSentence();
    }
    return failure;
}

QString CreateCopy::signInToChat(const QString& cat, bool creationOpen)
{
    return QStringLiteral("Sign in to chat with ") + cat
        + (creationOpen ? QStringLiteral(" and make new cats.") : QStringLiteral("."));
}

} // namespace nemi
