#include "platform/linux/PosixHiddenLinkFinder.h"

#include "core/policy/HomePaths.h"
#include "platform/linux/PosixFiles.h"

#include <QFile>
#include <QSet>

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
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length
        = ::readlink(QFile::encodeName(path).constData(), target.data(), static_cast<std::size_t>(target.size()));
    if (length < 0 || length >= target.size()) {
        return std::nullopt;
    }
    target.truncate(length);
    return QFile::decodeName(target);
}

// Where a link's text leads from the link's folder: as written (made a full
// path), and as the kernel reads it, the folders on the way and ".." taken
// as they are on disk.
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
        return {written, PosixFiles::resolved(joined).value_or(written)};
    }
    const std::optional<QString> parent = PosixFiles::resolved(slash == 0 ? QStringLiteral("/") : joined.left(slash));
    return {written, parent ? HomePaths::normalized(*parent + u'/' + name) : written};
}

// Every path the chain from the link leads through, in order.
QStringList chainFrom(const QString& link)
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

} // namespace

std::vector<HiddenLink> PosixHiddenLinkFinder::find(const std::vector<LinkFolder>& folders) const
{
    std::vector<HiddenLink> links;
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
            if (QStringList leadsTo = chainFrom(path); !leadsTo.isEmpty()) {
                links.push_back({path, std::move(leadsTo)});
            }
        }
    }
    return links;
}

} // namespace nemi
