#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <set>

namespace nemi {

class DecodeCache;

// "nemi.memory": why the program's memory is what it is.
Q_DECLARE_LOGGING_CATEGORY(memoryLog)

// One debug line on the memory the program holds beyond its start: the
// bytes the desktop cat's decode cache holds, and the libraries mapped
// since start-up (the toolkit's plug-ins, say). Said after each time the cat
// decoded clips. GUI thread.
class MemoryLog {
public:
    // The desktop cat's decode cache, none while the cat has no clips.
    using CacheOf = std::function<const DecodeCache*()>;
    using Libraries = std::function<std::set<QString>()>;

    // The libraries mapped now are those of start-up.
    explicit MemoryLog(CacheOf cache, Libraries libraries);
    MemoryLog(const MemoryLog&) = delete;
    MemoryLog& operator=(const MemoryLog&) = delete;

    // Says the line, when the category's debug lines are on.
    void log() const;
    // The line as said.
    QString line() const;

private:
    CacheOf cache_;
    Libraries libraries_;
    std::set<QString> atStart_;
};

} // namespace nemi
