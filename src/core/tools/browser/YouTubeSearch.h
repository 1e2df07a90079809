#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nemi {

// Reads the first video off the video site's results page or its search
// endpoint's reply, both of which carry the same JSON fragments.
namespace YouTubeSearch {

struct Video {
    QString id; // 11 letters, digits, "-" or "_"
    QString title; // never empty

    bool operator==(const Video&) const = default;
};

// The patterns of a video entry's id and of a title's first text run.
extern const QString videoPattern;
extern const QString titlePattern;
// How far after the id a title is looked for.
inline constexpr qsizetype titleWindow = 900;

// The first video entry; titled "YouTube" when no title follows it closely.
std::optional<Video> firstVideo(QStringView page);

// The first title's text with its JSON escapes undone; none when blank.
std::optional<QString> firstTitle(QStringView fragment);

} // namespace YouTubeSearch

} // namespace nemi
