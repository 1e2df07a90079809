#pragma once

#include "app/ShellSession.h"
#include "service/AgentTransport.h"

#include <atomic>
#include <string>
#include <vector>

namespace nemi::test {

// An agent socket that counts what it was told.
class CountingTransport final : public AgentTransport {
public:
    AgentClientDelegate* delegate() const override { return nullptr; }
    void setDelegate(AgentClientDelegate*) override {}
    std::optional<QString> resumeTask() const override { return std::nullopt; }
    void setResumeTask(std::optional<QString>) override {}
    void connect() override { log("connect"); }
    void disconnect() override { log("disconnect"); }
    bool send(const ClientMessage&) override { return false; }

    // Where each call is noted, when the test gives a place.
    std::vector<std::string>* order = nullptr;

private:
    void log(const char* what)
    {
        if (order) {
            order->emplace_back(what);
        }
    }
};

// A session that notes what start-up and the stop path do with it, in
// order; the emergency stop (any thread) is counted apart.
class FakeShellSession final : public ShellSession {
public:
    FakeShellSession() { transport.order = &order; }

    QString start(const QString&, const std::optional<QString>&) override { return QStringLiteral("task"); }
    std::vector<ActionLogEntry> actionLogRows() const override { return {}; }
    void clearActionLog() override {}
    std::optional<QString> currentTask() const override { return task; }
    void cancel() override { order.emplace_back("cancel"); }
    void emergencyStop() override { ++emergencyStops; }
    void startWatchingTheDevice() override { order.emplace_back("watch"); }
    ComputerSwitch& computerSwitch() override { return computer; }
    AgentTransport& client() override { return transport; }
    bool carriesToken() const override { return carries; }

    std::vector<std::string> order;
    std::atomic<int> emergencyStops = 0;
    std::optional<QString> task;
    bool carries = true;
    CountingTransport transport;
    ComputerSwitch computer;
};

} // namespace nemi::test
