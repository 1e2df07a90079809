#include "standin/ChatScript.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

namespace nemi::standin {

namespace {

std::unexpected<Error> lineFailure(int line, const QString& why)
{
    return failure(QStringLiteral("line %1: %2").arg(line).arg(why));
}

// "call TOOL RISK [step=N] ARGS" after the word "call".
Result<ChatStep> readCall(const QString& rest, int line)
{
    const QString usage = QStringLiteral(
        "\"call\" needs a tool, a risk (t0, t1, t2 or t3) and a JSON object of arguments");
    static const QRegularExpression parts(QStringLiteral(R"(^(\S+)\s+(\S+)\s+(?:(step=\S*)\s+)?(.+)$)"));
    const QRegularExpressionMatch found = parts.match(rest);
    if (!found.hasMatch()) {
        return lineFailure(line, usage);
    }
    std::optional<std::int64_t> step;
    if (const QString given = found.captured(3); !given.isEmpty()) {
        bool whole = false;
        const qlonglong number = given.mid(5).toLongLong(&whole);
        if (!whole || number < 1) {
            return lineFailure(line, QStringLiteral("the step \"%1\" is not a whole number from 1").arg(given.mid(5)));
        }
        step = number;
    }
    const QString tool = found.captured(1);
    const QString risk = found.captured(2);
    static const QStringList risks{
        QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")};
    if (!risks.contains(risk)) {
        return lineFailure(line, QStringLiteral("the risk \"%1\" is none of t0, t1, t2 and t3").arg(risk));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(found.captured(4).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return lineFailure(line, QStringLiteral("the arguments are not a JSON object"));
    }
    return ChatStep{.kind = ChatStep::Kind::call, .tool = tool, .risk = risk, .args = document.object(), .step = step};
}

} // namespace

Result<ChatScript> ChatScript::parse(const QString& text)
{
    ChatScript script;
    int ruleLine = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const int line = index + 1;
        const QString trimmed = lines[index].trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        static const QRegularExpression space(QStringLiteral(R"(\s+)"));
        const QString word = trimmed.section(space, 0, 0);
        const QString rest = trimmed.section(space, 1).trimmed();
        if (word == u"when") {
            if (rest.isEmpty()) {
                return lineFailure(line, QStringLiteral("\"when\" needs the words a prompt holds, or *"));
            }
            if (!script.m_rules.empty() && script.m_rules.back().steps.empty()) {
                return lineFailure(ruleLine, QStringLiteral("the rule has no \"say\" or \"call\" line"));
            }
            script.m_rules.push_back(ChatRule{rest == u"*" ? QString() : rest, {}});
            ruleLine = line;
            continue;
        }
        if (word != u"say" && word != u"call") {
            return lineFailure(line, QStringLiteral("\"%1\" is not a line's first word (when, say or call)").arg(word));
        }
        if (script.m_rules.empty()) {
            return lineFailure(line, QStringLiteral("\"%1\" comes before the first \"when\"").arg(word));
        }
        if (word == u"say") {
            if (rest.isEmpty()) {
                return lineFailure(line, QStringLiteral("\"say\" needs a text"));
            }
            script.m_rules.back().steps.push_back(ChatStep{.kind = ChatStep::Kind::say, .text = rest});
            continue;
        }
        auto call = readCall(rest, line);
        if (!call) {
            return std::unexpected(call.error());
        }
        script.m_rules.back().steps.push_back(std::move(*call));
    }
    if (script.m_rules.empty()) {
        return failure(QStringLiteral("the script has no \"when\" line"));
    }
    if (script.m_rules.back().steps.empty()) {
        return lineFailure(ruleLine, QStringLiteral("the rule has no \"say\" or \"call\" line"));
    }
    return script;
}

const ChatRule* ChatScript::match(const QString& prompt) const
{
    for (const ChatRule& rule : m_rules) {
        if (rule.words.isEmpty() || prompt.contains(rule.words, Qt::CaseInsensitive)) {
            return &rule;
        }
    }
    return nullptr;
}

} // namespace nemi::standin
