#include "core/clips/ClipLibrary.h"

#include <algorithm>

namespace nemi {

namespace {

const QLatin1String kTransitionWord("tr-");
const QLatin1String kJumpWord("jump-");
const QLatin1String kIdleWord("idle-");
const QLatin1String kLoopWord("loop-");
const QLatin1String kActWord("act-");

// The text after a form word ("tr-", "idle-", ...), or nothing when the
// stem does not begin with it.
std::optional<QString> clipAfter(const QString& stem, QLatin1String word)
{
    if (!stem.startsWith(word)) {
        return std::nullopt;
    }
    return stem.mid(word.size());
}

std::optional<QString> loopTail(const QString& stem)
{
    if (auto rest = clipAfter(stem, kIdleWord)) {
        return rest;
    }
    return clipAfter(stem, kLoopWord);
}

qsizetype extensionDot(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

struct Movie {
    QUrl url;
    QString name;
    QString stem;
};

} // namespace

QString ClipLibrary::movieName(const QUrl& movie)
{
    const QString fileName = movie.fileName();
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

bool ClipLibrary::isMovieFileName(const QString& fileName)
{
    const qsizetype dot = extensionDot(fileName);
    if (dot < 0) {
        return false;
    }
    const QString extension = fileName.mid(dot + 1).toLower();
    return extension == QLatin1String("mov") || extension == QLatin1String("mp4") || extension == QLatin1String("m4v");
}

ClipLibrary::ClipLibrary(QUrl directory, const std::vector<QUrl>& files, Manifest manifest, const ClipLengthReader& lengthOf)
    : m_directory(std::move(directory))
    , m_manifest(std::move(manifest))
{
    std::vector<Movie> movies;
    movies.reserve(files.size());
    for (const QUrl& url : files) {
        QString name = movieName(url);
        QString movieStem = stem(name);
        movies.push_back({url, std::move(name), std::move(movieStem)});
    }

    // Poses come from the names alone before any clip is made: every
    // transition's start, and every transition's end read against the starts
    // and the loop tails, so that the clips made do not depend on file order.
    Poses fromPoses;
    Poses loopTails;
    std::vector<QString> targets;
    for (const Movie& movie : movies) {
        if (auto rest = clipAfter(movie.stem, kTransitionWord)) {
            if (auto split = splitTransition(*rest, {})) {
                fromPoses.insert(split->from);
                targets.push_back(split->to);
            }
        } else if (auto tail = loopTail(movie.stem)) {
            loopTails.insert(*tail);
        }
    }
    m_poses = fromPoses;
    Poses targetPoses = fromPoses;
    targetPoses.insert(loopTails.begin(), loopTails.end());
    for (const QString& target : targets) {
        m_poses.insert(splitPose(target, targetPoses, true).pose);
    }

    for (const Movie& movie : movies) {
        if (auto rest = clipAfter(movie.stem, kTransitionWord)) {
            if (auto split = splitTransition(*rest, m_poses)) {
                m_clips.push_back({movie.name, movie.url, ClipKind::transition(split->from, split->to), split->to,
                    split->keyword, false, lengthOf(movie.url)});
            }
        } else if (auto jumpRest = clipAfter(movie.stem, kJumpWord)) {
            if (auto role = fromRaw<JumpRole>(jumpRest->section(QLatin1Char('-'), 0, 0))) {
                m_clips.push_back({movie.name, movie.url, ClipKind::jump(*role), std::nullopt, {}, false, std::nullopt});
            }
        } else if (auto tail = loopTail(movie.stem)) {
            auto split = splitPose(*tail, m_poses, false);
            m_poses.insert(split.pose);
            m_clips.push_back({movie.name, movie.url, ClipKind::loop(), split.pose, split.keyword, false, std::nullopt});
        }
    }

    for (const Movie& movie : movies) {
        if (auto rest = clipAfter(movie.stem, kActWord)) {
            auto split = splitPose(*rest, m_poses, false);
            if (!split.keyword.isEmpty()) {
                m_clips.push_back(
                    {movie.name, movie.url, ClipKind::act(), split.pose, split.keyword, false, lengthOf(movie.url)});
            }
        }
    }

    addReversedClips();
}

void ClipLibrary::addReversedClips()
{
    if (!m_manifest.clips) {
        return;
    }
    const auto clipWithStem = [this](const QString& wanted) {
        return std::find_if(m_clips.begin(), m_clips.end(), [&](const Clip& clip) { return stem(clip.name) == wanted; });
    };
    for (const auto& [key, entry] : *m_manifest.clips) {
        if (!entry.reverse) {
            continue;
        }
        const QString name = key.toLower();
        const auto rest = clipAfter(name, kTransitionWord);
        if (!rest) {
            continue;
        }
        const auto split = splitTransition(*rest, m_poses);
        if (!split || clipWithStem(name) != m_clips.end()) {
            continue;
        }
        const auto source = clipWithStem(entry.reverse->toLower());
        if (source == m_clips.end() || !source->kind.isTransition()) {
            continue;
        }
        Clip reversed{name, source->url, ClipKind::transition(split->from, split->to), split->to, split->keyword, true,
            source->length};
        m_clips.push_back(std::move(reversed));
    }
}

bool ClipLibrary::hasLoop() const
{
    return std::any_of(m_clips.begin(), m_clips.end(), [](const Clip& clip) { return clip.kind.isLoop(); });
}

} // namespace nemi
