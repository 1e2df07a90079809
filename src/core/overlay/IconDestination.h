#pragma once

#include <QRectF>
#include <QString>

namespace nemi {

// Where a batted file icon flies once its file has gone: the trash's icon, a
// folder's icon on the desktop (window-server coordinates, y down) or out of sight.
struct IconDestination {
    enum class Kind { trash, folder, away };

    Kind kind = Kind::away;
    QRectF rect;
    // The folder itself; empty but for folders.
    QString folder;

    static IconDestination trash(QRectF at) { return {Kind::trash, at, {}}; }
    static IconDestination intoFolder(QRectF at, QString path) { return {Kind::folder, at, std::move(path)}; }
    static IconDestination away() { return {}; }

    bool operator==(const IconDestination&) const = default;
};

} // namespace nemi
