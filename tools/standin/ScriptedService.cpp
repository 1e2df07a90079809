#include "standin/ScriptedService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

#include <algorithm>

namespace nemi::standin {

namespace {

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString stamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// A chat's title: the start of its first prompt.
QString titleOf(const QString& prompt)
{
    constexpr qsizetype longest = 40;
    const QString simplified = prompt.simplified();
    return simplified.size() <= longest ? simplified : simplified.left(longest - 1) + QStringLiteral("…");
}

} // namespace

ScriptedService::ScriptedService(
    ChatScript script, const QString& catPack, std::optional<QString> accountsFile, QObject* parent)
    : QObject(parent)
    , m_script(std::move(script))
    , m_cats(m_http, catPack)
    , m_accounts(std::move(accountsFile))
    , m_start(QUuid::createUuid().toString(QUuid::Id128).left(8))
{
    for (const char* path : {"/v1/auth/login", "/v1/auth/signup"}) {
        m_http.route(QStringLiteral("POST"), QString::fromLatin1(path),
            [this](const HttpService::Request& request) { return signIn(request); });
    }
    m_http.route(QStringLiteral("GET"), QStringLiteral("/v1/me"),
        [this](const HttpService::Request& request) { return me(request); });
    m_http.route(QStringLiteral("POST"), QStringLiteral("/v1/auth/signout"),
        [this](const HttpService::Request& request) { return signOut(request); });
    m_http.route(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        [this](const HttpService::Request&) { return chatList(); });
    m_http.serveUnder(QStringLiteral("/v1/conversations/"),
        [this](const HttpService::Request& request) { return chatRequest(request); });
    m_agent.setAnswersPings(true);
    m_agent.serveOn(m_http);
    m_agent.onText = [this](AgentSocket::Connection& connection, const QString& text) { received(connection, text); };
    m_cats.onPush = [this](const QJsonObject& message) { m_agent.push(message); };
    m_cats.onLog = [this](const QString& line) { log(line); };
    m_work.setInterval(workPause);
    connect(&m_work, &QTimer::timeout, this, [this] { m_cats.advanceAll(); });
    m_work.start();
}

bool ScriptedService::listenOnLoopback(quint16 port)
{
    return m_http.listenOnLoopback(port);
}

QUrl ScriptedService::baseURL() const
{
    return m_http.baseURL();
}

HttpService::Reply ScriptedService::signIn(const HttpService::Request& request)
{
    const QString email = QJsonDocument::fromJson(request.body).object().value(u"email").toString().trimmed();
    if (email.isEmpty()) {
        return {400, json({{QStringLiteral("error"), QStringLiteral("An e-mail address is needed.")}})};
    }
    const QString token = m_accounts.signIn(email);
    log(QStringLiteral("signed in %1").arg(email));
    if (m_accounts.problem()) {
        log(*m_accounts.problem());
    }
    const QJsonObject user{{QStringLiteral("id"), email}, {QStringLiteral("email"), email}};
    return {200, json({{QStringLiteral("token"), token}, {QStringLiteral("user"), user}})};
}

HttpService::Reply ScriptedService::signOut(const HttpService::Request& request)
{
    const QByteArray token = Accounts::bearer(request.header("Authorization"));
    if (const std::optional<QString> email = m_accounts.owner(token)) {
        log(QStringLiteral("signed out %1").arg(*email));
    }
    m_accounts.signOut(token);
    return {};
}

HttpService::Reply ScriptedService::me(const HttpService::Request& request) const
{
    const std::optional<QString> email = m_accounts.owner(Accounts::bearer(request.header("Authorization")));
    if (!email) {
        log(QStringLiteral("profile refused: no account has that token"));
        return {401, json({{QStringLiteral("error"), QStringLiteral("Sign in again.")}})};
    }
    log(QStringLiteral("profile of %1").arg(*email));
    const QJsonObject user{{QStringLiteral("id"), *email}, {QStringLiteral("email"), *email}};
    return {200, json({{QStringLiteral("user"), user}})};
}

HttpService::Reply ScriptedService::chatList() const
{
    QJsonArray list;
    for (auto chat = m_chats.rbegin(); chat != m_chats.rend(); ++chat) {
        list.append(QJsonObject{{QStringLiteral("id"), chat->id}, {QStringLiteral("title"), chat->title},
            {QStringLiteral("updatedAt"), stamp(chat->updatedAt)},
            {QStringLiteral("preview"), chat->messages.empty() ? QString() : chat->messages.back().text}});
    }
    return {200, json({{QStringLiteral("conversations"), list}})};
}

HttpService::Reply ScriptedService::chatRequest(const HttpService::Request& request)
{
    const QString id = QUrl::fromPercentEncoding(
        request.path.mid(QStringLiteral("/v1/conversations/").size()).toUtf8());
    Chat* chat = findChat(id);
    if (!chat) {
        return {404, json({{QStringLiteral("error"), QStringLiteral("There is no such chat.")}})};
    }
    if (request.method == u"GET") {
        return chatDetail(*chat);
    }
    if (request.method == u"PATCH") {
        const QString title = QJsonDocument::fromJson(request.body).object().value(u"title").toString().trimmed();
        if (title.isEmpty()) {
            return {400, json({{QStringLiteral("error"), QStringLiteral("A chat needs a title.")}})};
        }
        chat->title = title;
        chat->updatedAt = QDateTime::currentDateTimeUtc();
        log(QStringLiteral("chat %1 renamed %2").arg(id, title));
        return {};
    }
    if (request.method == u"DELETE") {
        if (m_run && m_run->chat == id) {
            finish(QStringLiteral("Cancelled"));
        }
        std::erase_if(m_chats, [&](const Chat& kept) { return kept.id == id; });
        log(QStringLiteral("chat %1 deleted").arg(id));
        return {};
    }
    return {405, json({{QStringLiteral("error"), QStringLiteral("A chat is read, renamed or deleted.")}})};
}

HttpService::Reply ScriptedService::chatDetail(const Chat& chat) const
{
    QJsonArray messages;
    for (const Message& message : chat.messages) {
        messages.append(QJsonObject{{QStringLiteral("id"), message.id}, {QStringLiteral("role"), message.role},
            {QStringLiteral("text"), message.text}, {QStringLiteral("createdAt"), stamp(message.createdAt)}});
    }
    return {200,
        json({{QStringLiteral("id"), chat.id}, {QStringLiteral("title"), chat.title},
            {QStringLiteral("createdAt"), stamp(chat.createdAt)}, {QStringLiteral("updatedAt"), stamp(chat.updatedAt)},
            {QStringLiteral("messages"), messages}})};
}

ScriptedService::Chat* ScriptedService::findChat(const QString& id)
{
    const auto found = std::ranges::find(m_chats, id, &Chat::id);
    return found != m_chats.end() ? &*found : nullptr;
}

ScriptedService::Chat& ScriptedService::newChat(const QString& prompt)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return m_chats.emplace_back(
        Chat{QStringLiteral("chat-%1-%2").arg(m_start).arg(++m_chatsMade), titleOf(prompt), now, now, {}});
}

void ScriptedService::received(AgentSocket::Connection& connection, const QString& text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = frame.value(u"type").toString();
    if (type == u"task.start") {
        const QJsonValue conversation = frame.value(u"conversation");
        start(connection, frame.value(u"task").toString(), frame.value(u"prompt").toString(),
            conversation.isString() ? std::optional(conversation.toString()) : std::nullopt);
    } else if (type == u"task.cancel") {
        if (m_run && m_run->task == frame.value(u"task").toString()) {
            log(QStringLiteral("task cancelled"));
            finish(QStringLiteral("Cancelled"));
        }
    } else if (type == u"tool.result") {
        const QString id = frame.value(u"id").toString();
        log(QStringLiteral("result %1: %2 %3")
                .arg(id, frame.value(u"ok").toBool() ? QStringLiteral("ok") : frame.value(u"code").toString(),
                    frame.value(u"output").toString().left(200)));
        if (m_run && m_run->awaiting == id) {
            m_run->awaiting.reset();
            step();
        }
    } else if (type == u"approval.response") {
        log(QStringLiteral("approval %1: %2").arg(frame.value(u"id").toString(), frame.value(u"decision").toString()));
    }
}

void ScriptedService::start(AgentSocket::Connection& connection, const QString& task, const QString& prompt,
    const std::optional<QString>& conversation)
{
    if (m_run) {
        finish(QStringLiteral("Cancelled"));
    }
    log(QStringLiteral("task %1: %2").arg(task, prompt));
    Chat* named = conversation ? findChat(*conversation) : nullptr;
    Chat& chat = named ? *named : newChat(prompt);
    chat.messages.push_back(Message{
        QStringLiteral("m-%1-user").arg(task), QStringLiteral("user"), prompt, QDateTime::currentDateTimeUtc()});
    ++m_runs;
    m_run = Run{
        .connection = &connection, .task = task, .chat = chat.id, .steps = {}, .answer = {}, .awaiting = std::nullopt};
    if (const ChatRule* rule = m_script.match(prompt)) {
        m_run->steps.assign(rule->steps.begin(), rule->steps.end());
    } else {
        m_run->steps.push_back(
            ChatStep{.kind = ChatStep::Kind::say, .text = QStringLiteral("The script has no answer to that.")});
    }
    if (!named) {
        send(connection, QStringLiteral("agent.conversation"),
            {{QStringLiteral("task"), task}, {QStringLiteral("conversation"), chat.id},
                {QStringLiteral("title"), chat.title}});
    }
    send(connection, QStringLiteral("agent.state"),
        {{QStringLiteral("task"), task}, {QStringLiteral("state"), QStringLiteral("working")},
            {QStringLiteral("label"), QString()}});
    stepLater();
}

void ScriptedService::step()
{
    Run& run = *m_run;
    if (run.steps.empty()) {
        finish(QString());
        return;
    }
    const ChatStep next = run.steps.front();
    run.steps.pop_front();
    if (next.kind == ChatStep::Kind::call) {
        const QString id = QStringLiteral("call-%1-%2").arg(m_start).arg(++m_calls);
        run.awaiting = id;
        log(QStringLiteral("call %1: %2 %3").arg(id, next.tool, QString::fromUtf8(json(next.args))));
        QJsonObject call{{QStringLiteral("id"), id}, {QStringLiteral("tool"), next.tool},
            {QStringLiteral("args"), next.args}, {QStringLiteral("risk"), next.risk}, {QStringLiteral("task"), run.task}};
        if (next.step) {
            call.insert(QStringLiteral("step"), static_cast<qint64>(*next.step));
        }
        send(*run.connection, QStringLiteral("tool.call"), call);
        return;
    }
    const QString piece = run.answer.isEmpty() ? next.text : QStringLiteral("\n\n") + next.text;
    run.answer += piece;
    send(*run.connection, QStringLiteral("agent.message"),
        {{QStringLiteral("task"), run.task}, {QStringLiteral("delta"), piece}});
    stepLater();
}

void ScriptedService::stepLater()
{
    const std::uint64_t run = m_runs;
    QTimer::singleShot(stepPause, this, [this, run] {
        if (m_run && m_runs == run) {
            step();
        }
    });
}

void ScriptedService::finish(const QString& summary)
{
    Run run = std::move(*m_run);
    m_run.reset();
    ++m_runs;
    if (Chat* chat = findChat(run.chat); chat && !run.answer.isEmpty()) {
        chat->updatedAt = QDateTime::currentDateTimeUtc();
        chat->messages.push_back(Message{
            QStringLiteral("m-%1-nemi").arg(run.task), QStringLiteral("assistant"), run.answer, chat->updatedAt});
    }
    if (run.connection->closed) {
        return;
    }
    if (!run.answer.isEmpty()) {
        send(*run.connection, QStringLiteral("agent.message"),
            {{QStringLiteral("task"), run.task}, {QStringLiteral("text"), run.answer}});
    }
    send(*run.connection, QStringLiteral("task.done"),
        {{QStringLiteral("task"), run.task}, {QStringLiteral("summary"), summary},
            {QStringLiteral("conversation"), run.chat}});
    log(QStringLiteral("task %1 done").arg(run.task));
}

void ScriptedService::send(AgentSocket::Connection& connection, const QString& type, QJsonObject payload)
{
    if (connection.closed) {
        return;
    }
    payload.insert(QStringLiteral("v"), 1);
    payload.insert(QStringLiteral("type"), type);
    AgentSocket::sendWhole(*connection.socket, QString::fromUtf8(json(payload)));
}

void ScriptedService::log(const QString& line) const
{
    if (onLog) {
        onLog(line);
    }
}

} // namespace nemi::standin
