#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace nemi {

// Told just before and just after each computer-use step sends its synthetic
// input, from whichever thread sends it; the desktop cat lets clicks through
// meanwhile and lifts its paw after the press. Observers run on the thread
// that made the object (the GUI thread), and only observe and forget there.
class ComputerActivity {
public:
    using Token = std::uint64_t;

    ComputerActivity();
    ComputerActivity(const ComputerActivity&) = delete;
    ComputerActivity& operator=(const ComputerActivity&) = delete;
    ~ComputerActivity();

    Token observe(std::function<void()> didBegin, std::function<void()> didEnd);
    void forget(Token token);

    // Off the observers' thread it returns once every observer has run, so
    // clicks pass the cat before the input is sent, or after a quarter
    // second when that thread is busy.
    void begin();
    // Returns at once.
    void end();

private:
    struct Observer {
        std::function<void()> didBegin;
        std::function<void()> didEnd;
    };

    void notify(bool began);

    // Lives on the observers' thread; what is posted to it dies with it.
    std::unique_ptr<QObject> m_context;
    std::map<Token, Observer> m_observers;
    Token m_next = 1;
};

} // namespace nemi
