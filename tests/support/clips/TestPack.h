#pragma once

#include "core/clips/ClipLibrary.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace nemi::test {

// A library of the named movies (without extension) in "/pack", every movie
// `seconds` long; no file is opened.
inline ClipLibrary pack(const std::vector<const char*>& names, ClipManifest manifest = {}, double seconds = 1.0)
{
    std::vector<QUrl> files;
    for (const char* name : names) {
        files.push_back(
            QUrl::fromLocalFile(QStringLiteral("/pack/") + QString::fromUtf8(name) + QStringLiteral(".mov")));
    }
    return ClipLibrary(QUrl::fromLocalFile(QStringLiteral("/pack")), files, std::move(manifest),
        [seconds](const QUrl&) { return std::optional<double>(seconds); });
}

} // namespace nemi::test
