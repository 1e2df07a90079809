#pragma once

#include "platform/FileIndex.h"

namespace nemi {

// File search by walking the folder: the desktop's own indexes either know
// only names or may not run at all, so the folder is read breadth-first,
// nearer files first, within the time given. Hidden files and folders are
// skipped, links are neither followed nor read, and text is looked into
// only in text files of at most 1 MiB. Kinds are told by MIME type.
class WalkFileIndex final : public FileIndex {
public:
    static constexpr qint64 maxTextBytes = 1 << 20;

    std::optional<QStringList> find(
        const FileQuery& query, const QString& folder, std::chrono::milliseconds time, int limit) override;

    // A text as names and contents are compared: accents dropped, case folded.
    static QString folded(QStringView text);
};

} // namespace nemi
