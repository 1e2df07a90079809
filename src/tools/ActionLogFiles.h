#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace nemi {

// The action log on disk: JSON lines in "action-log.jsonl", rotated once into
// "action-log.1.jsonl" when a line would take it past its byte limit. New
// files are made for the owner alone (0600); a link planted at either name is
// never followed, and anything but a plain file there is left alone.
class ActionLogFiles {
public:
    // Makes the folder when it is missing and removes the single-file log of
    // earlier versions.
    ActionLogFiles(const QString& directory, std::int64_t maxBytes);

    const QString& currentPath() const { return m_current; }
    const QString& previousPath() const { return m_previous; }

    // Appends one line (its line feed included), rotating first when the
    // current file would grow past the limit; a line exactly reaching it
    // does not rotate. Failures are skipped: the log never stops its caller,
    // and the first one is said in the program's log.
    void append(const QByteArray& line) const;

    // Every non-empty line of the previous generation, then of the current file.
    std::vector<QByteArray> readLines() const;

    void removeAll() const;

private:
    void skipped(const char* why) const;

    QString m_current;
    QString m_previous;
    std::int64_t m_maxBytes;
    mutable bool m_toldSkip = false;
};

} // namespace nemi
