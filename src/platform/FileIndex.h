#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace nemi {

// What a found file must be.
enum class FileKind {
    pdf,
    image,
    document,
    folder,
};

// One search: a file matches when its name holds the name words (all of
// them, or any one) or its text holds the content, and it is of the kind when
// one is given. Names and text are compared ignoring case and accents.
struct FileQuery {
    QStringList names;
    bool anyName = false;
    QString content;
    std::optional<FileKind> kind;

    bool operator==(const FileQuery&) const = default;
};

// Finds files by name and content below a folder.
class FileIndex {
public:
    virtual ~FileIndex() = default;

    // The full paths of matching files in the order they were found, at
    // most `limit`, found within the time given; what was found when time ran
    // out counts. Nothing when the search could not run at all.
    virtual std::optional<QStringList> find(
        const FileQuery& query, const QString& folder, std::chrono::milliseconds time, int limit)
        = 0;
};

} // namespace nemi
