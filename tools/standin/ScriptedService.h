#pragma once

#include "standin/Accounts.h"
#include "standin/AgentSocket.h"
#include "standin/CatWorkshop.h"
#include "standin/ChatScript.h"
#include "standin/HttpService.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QJsonObject;

namespace nemi::standin {

// The stand-in service as nemi-standin runs it, for trying Nemi by hand: it
// signs in any address and password (Accounts), tells the profile of the
// token's account, keeps the chats of this run (listed, read, renamed and
// deleted as the service's are), and answers each prompt on the agent socket
// from the chat script: pieces of the answer and tool calls, each call
// waiting for the device's result. One task runs at a time; a new one or a
// cancel ends the one running. Its chat and call ids carry a mark of this
// start, so that a restarted stand-in never repeats one Nemi still
// remembers. It also makes cats (CatWorkshop), each job moving on by one
// piece of work every workPause and telling Nemi over the agent socket. Main
// thread only.
class ScriptedService : public QObject {
    Q_OBJECT

public:
    // The pause between two steps of a task, so the answer arrives in pieces.
    static constexpr std::chrono::milliseconds stepPause{250};
    // The time one piece of a cat's making takes: a pose, a clip, the finish.
    static constexpr std::chrono::milliseconds workPause{1000};

    // Every cat made is a copy of the cat in the folder `catPack`; the
    // accounts are kept in `accountsFile` when one is given.
    ScriptedService(ChatScript script, const QString& catPack, std::optional<QString> accountsFile = std::nullopt,
        QObject* parent = nullptr);

    // Listens on the loopback address only; port 0 takes a free one.
    bool listenOnLoopback(quint16 port);
    QUrl baseURL() const;

    // One line for each sign-in, task, tool call and result, for the terminal.
    std::function<void(const QString& line)> onLog;

    // Why the accounts file could not be read or written, if it could not.
    const std::optional<QString>& accountsProblem() const { return m_accounts.problem(); }

private:
    struct Message {
        QString id;
        QString role;
        QString text;
        QDateTime createdAt;
    };
    struct Chat {
        QString id;
        QString title;
        QDateTime createdAt;
        QDateTime updatedAt;
        std::vector<Message> messages;
    };
    struct Run {
        AgentSocket::Connection* connection = nullptr;
        QString task;
        QString chat;
        std::deque<ChatStep> steps;
        QString answer;
        // The call whose result the run waits for.
        std::optional<QString> awaiting;
    };

    HttpService::Reply signIn(const HttpService::Request& request);
    HttpService::Reply signOut(const HttpService::Request& request);
    HttpService::Reply me(const HttpService::Request& request) const;
    HttpService::Reply chatList() const;
    // A request for one chat: read, renamed or deleted.
    HttpService::Reply chatRequest(const HttpService::Request& request);
    HttpService::Reply chatDetail(const Chat& chat) const;
    Chat* findChat(const QString& id);
    // A new chat named after its first prompt, served from now on.
    Chat& newChat(const QString& prompt);

    void received(AgentSocket::Connection& connection, const QString& text);
    void start(AgentSocket::Connection& connection, const QString& task, const QString& prompt,
        const std::optional<QString>& conversation);
    // Runs the next step, or ends the task when none is left.
    void step();
    // The next step after the pause, unless the run has ended by then.
    void stepLater();
    void finish(const QString& summary);
    void send(AgentSocket::Connection& connection, const QString& type, QJsonObject payload);
    void log(const QString& line) const;

    ChatScript m_script;
    HttpService m_http;
    AgentSocket m_agent;
    CatWorkshop m_cats;
    QTimer m_work;
    Accounts m_accounts;
    // This start's mark in the ids it makes.
    QString m_start;
    int m_chatsMade = 0;
    int m_calls = 0;
    std::deque<Chat> m_chats;
    std::optional<Run> m_run;
    // Counts runs, so that a step scheduled for an ended run does nothing.
    std::uint64_t m_runs = 0;
};

} // namespace nemi::standin
