#pragma once

#include "standin/AgentSocket.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <iostream>
#include <string>

namespace nemi::test {

// A task the program started, as the service answers it over the agent
// socket: its state, its chat, its answer in pieces or whole, its end.
class ServiceTask {
public:
    ServiceTask(standin::AgentSocket& agent, QString task) : agent_(agent), task_(std::move(task)) {}

    // A frame of the task, of a type, with one field of text.
    void send(const QString& type, const QString& key, const QString& value) const
    {
        const QJsonObject frame{{QStringLiteral("v"), 1}, {QStringLiteral("type"), type},
            {QStringLiteral("task"), task_}, {key, value}};
        agent_.sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }

    // The agent works on it in a chat.
    void working(const QString& conversation) const
    {
        send(QStringLiteral("agent.state"), QStringLiteral("state"), QStringLiteral("working"));
        send(QStringLiteral("agent.conversation"), QStringLiteral("conversation"), conversation);
    }

    void delta(const QString& piece) const { send(QStringLiteral("agent.message"), QStringLiteral("delta"), piece); }
    void whole(const QString& text) const { send(QStringLiteral("agent.message"), QStringLiteral("text"), text); }
    void done(const QString& conversation) const
    {
        send(QStringLiteral("task.done"), QStringLiteral("conversation"), conversation);
    }

private:
    standin::AgentSocket& agent_;
    QString task_;
};

// An answer as an agent writes a long one: paragraphs of prose with strong
// words, inline code and links, and a fenced code block every few of them.
inline QString writtenAnswer(qsizetype length)
{
    const QString paragraph = QStringLiteral(
        "I looked through **the project folder** and found that `build.sh` still points at the old "
        "toolchain, so the release step picks up the wrong compiler. See [the notes](https://example.org/notes) "
        "for why the cache has to be cleared as well.\n\n");
    const QString code = QStringLiteral("```sh\nexport CC=gcc-12\nrm -rf build/release\ncmake -S . -B build/release\n```\n\n");
    QString answer;
    for (int index = 0; answer.size() < length; ++index) {
        answer += index % 6 == 5 ? code : paragraph;
    }
    answer.truncate(length);
    return answer.trimmed();
}

// The processor time the calling thread (a program test's, the program's
// GUI thread) has used.
inline std::chrono::nanoseconds threadProcessorTime()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// Leaves the program at rest for a while, its event loop waiting for events
// as it does for a person, and says how much processor time the GUI thread
// used meanwhile.
inline std::chrono::milliseconds processorTimeAtRest(std::chrono::milliseconds duration)
{
    const std::chrono::nanoseconds before = threadProcessorTime();
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    return std::chrono::duration_cast<std::chrono::milliseconds>(threadProcessorTime() - before);
}

// The same, said in the test's output and its recorded figures under `what`,
// so that a run's log shows what each reading was beside its bound.
inline std::chrono::milliseconds restingTime(const std::string& what, std::chrono::milliseconds duration)
{
    const std::chrono::milliseconds used = processorTimeAtRest(duration);
    std::cout << what << ": the GUI thread used " << used.count() << " ms in " << duration.count() / 1000 << " s\n";
    ::testing::Test::RecordProperty(what, std::to_string(used.count()));
    return used;
}

} // namespace nemi::test
