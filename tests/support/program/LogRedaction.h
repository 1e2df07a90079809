#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <map>
#include <mutex>
#include <vector>

namespace nemi::test {

// The program's log as a program test reads it: every line, on any thread,
// Nemi's own debug lines included (turned on while it lives), each passed on
// to the handler before it so that a case's output still shows them; and what
// no line may hold: the secrets the fixture names (a token, a password) and
// every text typed into the application's windows. One at a time.
class LogRedaction final : public QObject {
public:
    LogRedaction();
    ~LogRedaction() override;
    LogRedaction(const LogRedaction&) = delete;
    LogRedaction& operator=(const LogRedaction&) = delete;

    // A text no line may hold as a whole word: "tok" is not in "token".
    void keepOut(const QString& secret);
    // From now on what is typed into the application's windows is kept out
    // too, as runs of printable keys, each ended by any other key. Once the
    // application exists; again does nothing.
    void watchKeys();

    // Each line that holds a kept-out text, with the text.
    std::vector<QString> leaks();
    // The lines of one category ("nemi.cats") so far.
    std::vector<QString> lines(const char* category) const;
    // Qt's warnings from painting ("QPainter::begin: A paint device can only
    // be painted by one painter at a time.") since the last call.
    std::vector<QString> takePaintingWarnings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void endRun(QObject* receiver);

    QtMessageHandler previous_ = nullptr;
    bool watching_ = false;
    mutable std::mutex lock_; // guards lines_
    struct Line {
        QtMsgType type;
        QByteArray category;
        QString message;
    };
    std::vector<Line> lines_;
    std::size_t paintingTaken_ = 0; // the lines takePaintingWarnings() looked at
    std::vector<QString> secrets_;
    // The printable keys typed into each receiver since its last other key.
    std::map<QObject*, QString> runs_;
};

} // namespace nemi::test
