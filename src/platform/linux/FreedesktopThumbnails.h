#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace nemi {

// The thumbnails other programs (file managers, image viewers) left in the
// freedesktop.org thumbnail cache: one PNG per file in a folder per size,
// named by the MD5 of the file's URI. One is used only while it carries the
// file's current modification time; none is ever made here.
namespace FreedesktopThumbnails {

// $XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails.
QString cacheHome();

// The file's thumbnail, from the smallest size at least `pixels` wide, else
// the largest smaller one; none when none is cached and fresh.
std::optional<QImage> find(const QString& file, int pixels, const QString& cacheHome);

// find() in this user's cache (cacheHome(), read once).
std::function<std::optional<QImage>(const QString& file, int pixels)> finder();

// The file's name in the cache.
QString nameOf(const QString& file);

} // namespace FreedesktopThumbnails
} // namespace nemi
