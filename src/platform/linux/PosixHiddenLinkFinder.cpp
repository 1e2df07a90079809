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
    std::vector<HiddenLink> links;
    ChainReader chains;
    for (const LinkFolder& folder : folders) {
        const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(QFile::encodeName(folder.path).constData()), &::closedir);
        if (!entries) {
            continue;
        }
        while (const dirent* entry = ::readdir(entries.get())) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == ".." || (folder.dotEntriesOnly && !name.starts_with('.'))) {
                continue;
            }
            const QString path = folder.path + u'/' + QFile::decodeName(entry->d_name);
            if (entry->d_type == DT_UNKNOWN ? PosixFiles::typeOf(path) != PosixFiles::ItemType::link
                                             : entry->d_type != DT_LNK) {
                continue;
            }
            if (QStringList leadsTo = chains.from(path); !leadsTo.isEmpty()) {
                links.push_back({path, std::move(leadsTo)});
            }
        }
    }
    return links;
}

} // namespace nemi
