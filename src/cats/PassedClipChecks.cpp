#include "cats/PassedClipChecks.h"

#include "cats/CatStore.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <sys/stat.h>

namespace nemi {

ClipFiles ClipFiles::of(const QString& catFolder, const std::vector<QUrl>& baseClips)
{
    ClipFiles read;
    const auto add = [&read](const QDir& clips, const QString& folder) {
        for (const QString& name : clips.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            struct stat file {};
            if (::stat(QFile::encodeName(clips.filePath(name)).constData(), &file) != 0) {
                continue;
            }
            read.files.push_back(
                {folder, name, file.st_dev, file.st_ino, file.st_size, file.st_mtim.tv_sec, file.st_mtim.tv_nsec});
        }
    };
    for (const QUrl& base : baseClips) {
        add(QDir(base.toLocalFile()), base.toLocalFile());
    }
    add(QDir(QDir(catFolder).filePath(CatStore::kClipsFolder)), QString());
    return read;
}

void PassedClipChecks::remember(ClipFiles files, const ClipsRead& verdict)
{
    if (!verdict) {
        return;
    }
    std::erase_if(passed_, [&files](const auto& earlier) { return earlier.first == files; });
    passed_.emplace_back(std::move(files), verdict);
    if (passed_.size() > kept) {
        passed_.pop_front();
    }
}

std::optional<ClipsRead> PassedClipChecks::verdict(const ClipFiles& files) const
{
    const auto found = std::ranges::find(passed_, files, &std::pair<ClipFiles, ClipsRead>::first);
    return found == passed_.end() ? std::nullopt : std::optional(found->second);
}

} // namespace nemi
