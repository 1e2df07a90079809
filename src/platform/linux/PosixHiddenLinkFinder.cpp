#include "platform/linux/PosixHiddenLinkFinder.h"

#include "core/policy/HomePaths.h"
#include "platform/linux/PosixFiles.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <array>
#include <climits>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace nemi {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int maxHops = 40;

std::optional<QString> linkTarget(const QString& path)
{
    std::array<char, PATH_MAX> target;
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    return QFile::decodeName(QByteArray(target.data(), length));
}

// Follows the chains of one reading, resolving each folder on the way once:
// the links of a home folder mostly lead into the same few folders.
class ChainReader {
public:
    // Every path the chain from the link leads through, in order.
    QStringList from(const QString& link)
    {
        QStringList hops;
        QSet<QString> seen{link};
        QString current = link;
        for (int hop = 0; hop < maxHops; ++hop) {
            const std::optional<QString> target = linkTarget(current);
            if (!target) {
                break;
            }
            const auto [written, onDisk] = hopOf(current.left(current.lastIndexOf(u'/')), *target);
            hops.append(written);
            if (onDisk != written) {
                hops.append(onDisk);
            }
            if (seen.contains(onDisk)) {
                break;
            }
            seen.insert(onDisk);
            current = onDisk;
        }
        return hops;
    }

private:
    QHash<QString, std::optional<QString>> m_folders;

    std::optional<QString> resolved(const QString& path)
    {
        const auto known = m_folders.constFind(path);
        return known != m_folders.cend() ? *known : *m_folders.insert(path, PosixFiles::resolved(path));
    }

    // Where a link's text leads from the link's folder: as written (made a
    // full path), and as the kernel reads it, the folders on the way and
    // ".." taken as they are on disk.
    std::pair<QString, QString> hopOf(const QString& folder, QString text)
    {
        while (text.size() > 1 && text.endsWith(u'/')) {
            text.chop(1);
        }
        const QString joined = text.startsWith(u'/') ? text : folder + u'/' + text;
        const QString written = HomePaths::normalized(joined);
        const qsizetype slash = joined.lastIndexOf(u'/');
        const QString name = joined.sliced(slash + 1);
        if (name == u"." || name == u"..") {
            return {written, resolved(joined).value_or(written)};
        }
        const std::optional<QString> parent = resolved(slash == 0 ? QStringLiteral("/") : joined.left(slash));
        return {written, parent ? HomePaths::normalized(*parent + u'/' + name) : written};
    }
};

} // namespace

std::vector<HiddenLink> PosixHiddenLinkFinder::find(const std::vector<LinkFolder>& folders) const
{
    const std::lock_guard held(m_lock);
    std::vector<HiddenLink> links;
    ChainReader chains;
    QHash<QString, Held> kept;
    // The links and folders one folder holds, as kept or read now.
    const auto contentsOf = [&](const QString& path) -> const Held* {
        if (const auto known = kept.constFind(path); known != kept.cend()) {
            return nullptr;
        }
        struct stat info { };
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return nullptr;
        }
        const auto stamp = [](const timespec& time) { return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; };
        Held now{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), stamp(info.st_mtim),
            stamp(info.st_ctim), {}, {}};
        const auto before = m_held.constFind(path);
        if (before != m_held.cend() && before->device == now.device && before->inode == now.inode
            && before->modified == now.modified && before->changed == now.changed) {
            return &*kept.insert(path, *before);
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(QFile::encodeName(path).constData()), &::closedir);
        if (!entries) {
            return nullptr;
        }
        while (const dirent* entry = ::readdir(entries.get())) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") {
                continue;
            }
            const QString item = QFile::decodeName(entry->d_name);
            const PosixFiles::ItemType type = entry->d_type == DT_UNKNOWN ? PosixFiles::typeOf(path + u'/' + item)
                : entry->d_type == DT_LNK                                 ? PosixFiles::ItemType::link
                : entry->d_type == DT_DIR                                 ? PosixFiles::ItemType::folder
                                                                          : PosixFiles::ItemType::file;
            if (type == PosixFiles::ItemType::folder) {
                now.folders.append(item);
            } else if (type == PosixFiles::ItemType::link) {
                now.links.append(item);
            }
        }
        return &*kept.insert(path, std::move(now));
    };
    // Follows the links of one folder, and gives the folders it holds.
    const auto readFolder = [&](const QString& path, bool dotEntriesOnly) {
        QStringList inside;
        const Held* contents = contentsOf(path);
        if (!contents) {
            return inside;
        }
        const auto shown = [&](const QString& name) { return !dotEntriesOnly || name.startsWith(u'.'); };
        for (const QString& name : contents->links) {
            if (shown(name)) {
                const QString item = path + u'/' + name;
                if (QStringList leadsTo = chains.from(item); !leadsTo.isEmpty()) {
                    links.push_back({item, std::move(leadsTo)});
                }
            }
        }
        for (const QString& name : contents->folders) {
            if (shown(name)) {
                inside.append(path + u'/' + name);
            }
        }
        return inside;
    };
    // The folders given first, then one level below those that descend, so
    // a folder given to be descended is read as given.
    QStringList below;
    for (const LinkFolder& folder : folders) {
        const QStringList inside = readFolder(folder.path, folder.dotEntriesOnly);
        if (folder.descend) {
            below += inside;
        }
    }
    for (const QString& folder : below) {
        readFolder(folder, false);
    }
    // Only the folders of this reading are kept, so what is kept stays as
    // large as one reading.
    m_held = std::move(kept);
    return links;
}

} // namespace nemi
