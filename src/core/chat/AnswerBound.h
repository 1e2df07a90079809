#pragma once

#include <QString>

#include <optional>

namespace nemi {

// What one answer may hold. The socket bounds each message (8 MiB), not a
// task's answer, which streams in as many messages as the service likes:
// left alone, a stream of allowed pieces grows the program by gigabytes.
// An answer is kept to `mostLength` characters, the order of one message,
// which is far past any answer a person reads and, shown, holds the program
// to a few hundred megabytes. It stops 4 Ki short of 8 Mi: the kept text
// grows by doubling, and a cut answer with its sentence then still fits the
// 16 MiB block rather than asking for one of 32 MiB in the turn it is cut.
// Past it the answer is cut where it has come
// to, not inside a code point, closed by a sentence that says so (after
// the code fence left open, if any, so that it reads as prose), and
// nothing more of it is kept.
class AnswerBound {
public:
    static constexpr qsizetype mostLength = 8 * 1024 * 1024 - 4 * 1024;

    static QString cutSentence()
    {
        return QStringLiteral("This answer was cut here: it grew longer than Nemi keeps of one answer.");
    }

    // What to keep of a message of the answer: the whole text so far, or
    // a piece after what was kept; none once the answer was cut. `kept` is
    // the answer as kept so far.
    struct Kept {
        std::optional<QString> text;
        std::optional<QString> delta;
        // This message cut the answer.
        bool cut = false;
    };
    std::optional<Kept> take(const QString& kept, const std::optional<QString>& text, const std::optional<QString>& delta);

    // A new answer starts with nothing cut.
    void restart() { cut_ = false; }

private:
    bool cut_ = false;
};

} // namespace nemi
