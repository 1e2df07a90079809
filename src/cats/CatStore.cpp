#include "cats/CatStore.h"

#include "cats/CatsLog.h"
#include "cats/RemoveEntry.h"
#include "core/CodePointOrder.h"
#include "core/SafePathSegment.h"
#include "core/cats/CatCopy.h"
#include "core/cats/PackManifest.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace nemi {

const QString CatStore::kDefaultCatID = QStringLiteral("vantel-cat");
const QString CatStore::kActiveCatKey = QStringLiteral("activeCatID");
const QString CatStore::kClipsFolder = QStringLiteral("Clips");

namespace {

const QString kCatFile = QStringLiteral("cat.json");
constexpr int kMaxBaseDepth = 3;

QUrl child(const QUrl& folder, const QString& name)
{
    return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}

// Every entry of a folder, hidden ones too, in code-point order of their
// names; a folder that cannot be listed has none.
QStringList entriesOf(const QUrl& folder)
{
    QStringList names = QDir(folder.toLocalFile())
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::NoSort);
    std::sort(names.begin(), names.end(), CodePointLess{});
    return names;
}

// The folder's "cat.json"; nothing when it has none, or a bad one, which is
// logged with the field at fault so that whoever made the cat can mend it.
std::optional<CatProfile> readProfile(const QUrl& folder)
{
    const QString path = child(folder, kCatFile).toLocalFile();
    QFile file(path);
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(catsLog).noquote() << QDir::toNativeSeparators(path) + QStringLiteral(": the file can't be read.");
        return std::nullopt;
    }
    auto profile = CatProfile::decode(file.readAll());
    if (!profile) {
        qCWarning(catsLog).noquote() << QDir::toNativeSeparators(path) + QStringLiteral(": ") + profile.error().message;
        return std::nullopt;
    }
    return std::move(*profile);
}

// "tabby-cat" is shown as "Tabby Cat".
QString nameFromFolder(const QString& id)
{
    if (id == CatStore::kDefaultCatID) {
        return QStringLiteral("Nemi");
    }
    std::u32string text = QString(id).replace(QLatin1Char('-'), QLatin1Char(' ')).toStdU32String();
    bool wordStart = true;
    for (char32_t& c : text) {
        c = wordStart ? QChar::toUpper(c) : QChar::toLower(c);
        wordStart = QChar::isSpace(c);
    }
    return QString::fromStdU32String(text);
}

// The downloader stages each cat in ".<id>.<uuid>.partial"; one left behind
// by a download that never finished is only clutter.
void removeStaleStagingFolders(const QUrl& userRoot)
{
    for (const QString& name : entriesOf(userRoot)) {
        if (PackManifest::isStagingName(name)) {
            removeEntry(child(userRoot, name).toLocalFile());
        }
    }
}

} // namespace

std::optional<QUrl> CatStore::defaultBundleRoot()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {QStringLiteral("resources/Pets"), QStringLiteral("../share/nemi/Pets")}) {
        const QString path = programFolder.filePath(candidate);
        if (QFileInfo(path).isDir()) {
            return QUrl::fromLocalFile(QDir::cleanPath(path));
        }
    }
    return std::nullopt;
}

QUrl CatStore::defaultUserRoot()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        data = QDir::tempPath();
    }
    return QUrl::fromLocalFile(QDir(data).filePath(QStringLiteral("VantelPet/Cats")));
}

CatStore::CatStore(std::optional<QUrl> bundleRoot, QUrl userRoot, SettingsStore& defaults, CatDownloader& downloader,
    RemoveFolder removeFolder, QObject* parent)
    : QObject(parent)
    , m_bundleRoot(std::move(bundleRoot))
    , m_userRoot(std::move(userRoot))
    , m_defaults(defaults)
    , m_downloader(downloader)
    , m_removeFolder(removeFolder ? std::move(removeFolder) : RemoveFolder(&removeEntry))
{
    const QVariant stored = m_defaults.value(kActiveCatKey);
    m_activeID = stored.isValid() ? stored.toString() : kDefaultCatID;
    QDir().mkpath(m_userRoot.toLocalFile());
    removeStaleStagingFolders(m_userRoot);
    reload();
    if (!cat(m_activeID)) {
        setActiveID(kDefaultCatID);
    }
    m_shownID = m_activeID;
}

void CatStore::setActiveID(const QString& id)
{
    ++m_choices;
    if (m_arriving && m_arriving->id != id) {
        stopArriving();
    }
    if (id == m_activeID) {
        return;
    }
    m_activeID = id;
    m_defaults.setValue(kActiveCatKey, id);
    Q_EMIT activeIDChanged(id);
    if (!m_desktopTells) {
        setShownID(id);
    }
}

void CatStore::awaitDesktop()
{
    m_desktopTells = true;
}

void CatStore::setShownID(const QString& id)
{
    if (id != m_shownID) {
        m_shownID = id;
        Q_EMIT shownIDChanged(id);
    }
    if (!m_arriving || m_arriving->id != id) {
        return;
    }
    const Arriving arrived = *m_arriving;
    stopArriving();
    if (arrived.asker && arrived.adopted) {
        arrived.adopted();
    }
}

void CatStore::onDesktop(const QString& id, QPointer<const QObject> asker, Adopted adopted)
{
    if (id == m_shownID) {
        if (asker && adopted) {
            adopted();
        }
        return;
    }
    stopArriving();
    m_arriving = Arriving{id, std::move(asker), std::move(adopted)};
    m_adopting.insert(id);
    Q_EMIT adoptingChanged();
}

void CatStore::stopArriving()
{
    if (!m_arriving) {
        return;
    }
    const QString id = std::exchange(m_arriving, std::nullopt)->id;
    if (m_adopting.erase(id) > 0) {
        Q_EMIT adoptingChanged();
    }
}

void CatStore::adopt(const QString& id, const QObject* context, Adopted adopted, Refused refused)
{
    if (isAdopting(id)) {
        return;
    }
    const std::optional<CatProfile> profile = cat(id);
    // The built-in cats come with the program.
    if (!profile || profile->source != CatProfile::Source::generated) {
        setActiveID(id);
        onDesktop(id, context, std::move(adopted));
        return;
    }
    // Whether the answer came before checkClips returned, or is awaited.
    struct Answer {
        bool came = false;
        bool awaited = false;
    };
    const auto answer = std::make_shared<Answer>();
    // The cat goes on the desktop even when the asker has gone meanwhile.
    m_downloader.checkClips(id, m_userRoot, this,
        [this, id, name = profile->name, choices = m_choices, asker = QPointer<const QObject>(context),
            adopted = std::move(adopted), refused = std::move(refused), answer](const ClipsRead& read) {
            answer->came = true;
            if (answer->awaited) {
                m_adopting.erase(id);
                Q_EMIT adoptingChanged();
            }
            if (m_choices != choices) {
                return;
            }
            if (!read) {
                qCWarning(catsLog).noquote()
                    << QStringLiteral("The cat \"%1\" stays off the desktop: %2").arg(id, read.error().message);
                if (asker && refused) {
                    refused(read.error().readerDown ? CatCopy::notAdoptedNow(name) : CatCopy::notAdopted(name));
                }
                return;
            }
            if (!read->isEmpty()) {
                qCWarning(catsLog).noquote()
                    << QStringLiteral("The cat \"%1\" goes on the desktop without the clips it can't play: %2")
                           .arg(id, read->join(QStringLiteral("; ")));
            }
            setActiveID(id);
            onDesktop(id, asker, std::move(adopted));
        });
    if (!answer->came) {
        answer->awaited = true;
        m_adopting.insert(id);
        Q_EMIT adoptingChanged();
    }
}

void CatStore::reload()
{
    m_folders.clear();
    std::vector<CatProfile> collected;
    const auto visit = [&](const QUrl& root, CatProfile::Source source) {
        for (const QString& name : entriesOf(root)) {
            // Hidden entries of the made cats folder are the downloader's
            // staging folders, never cats of their own.
            if (source == CatProfile::Source::generated && name.startsWith(QLatin1Char('.'))) {
                continue;
            }
            const QUrl folder = child(root, name);
            auto profile = readProfile(folder);
            if (!profile) {
                if (source != CatProfile::Source::preset || !QFileInfo::exists(child(folder, kClipsFolder).toLocalFile())) {
                    continue;
                }
                profile = CatProfile{name, nameFromFolder(name), CatProfile::distantPast(), source, {}, {}, {}};
            }
            if (source == CatProfile::Source::generated && profile->id != name) {
                // A made cat was downloaded under its folder's name, and only
                // by it can the store find its files again or remove them.
                qCWarning(catsLog).noquote() << QDir::toNativeSeparators(child(folder, kCatFile).toLocalFile())
                        + QStringLiteral(": the id \"") + profile->id
                        + QStringLiteral("\" is not the folder's name; the cat is known by the folder's name.");
                profile->id = name;
            }
            if (m_folders.contains(profile->id)) {
                continue;
            }
            profile->source = source;
            m_folders.emplace(profile->id, folder);
            collected.push_back(std::move(*profile));
        }
    };
    if (m_bundleRoot) {
        visit(*m_bundleRoot, CatProfile::Source::preset);
    }
    visit(m_userRoot, CatProfile::Source::generated);

    std::stable_sort(collected.begin(), collected.end(), [](const CatProfile& a, const CatProfile& b) {
        if (a.source != b.source) {
            return a.source == CatProfile::Source::preset;
        }
        return a.createdAt < b.createdAt;
    });
    m_cats = std::move(collected);
    Q_EMIT catsChanged();
}

std::optional<CatProfile> CatStore::cat(const QString& id) const
{
    const auto found = std::find_if(m_cats.begin(), m_cats.end(), [&](const CatProfile& p) { return p.id == id; });
    if (found == m_cats.end()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<QUrl> CatStore::folder(const QString& id) const
{
    const auto found = m_folders.find(id);
    if (found == m_folders.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<QUrl> CatStore::folderChain(const QString& id, int depth) const
{
    std::vector<QUrl> chain;
    std::optional<QString> current = id;
    // The depth bound also ends a chain whose bases lead back to the cat.
    for (int level = depth; current && level <= kMaxBaseDepth; ++level) {
        const auto found = m_folders.find(*current);
        if (found == m_folders.end()) {
            break;
        }
        chain.push_back(found->second);
        const auto profile = cat(*current);
        current = profile ? profile->base : std::nullopt;
    }
    return chain;
}

std::vector<QUrl> CatStore::clipLayers(const QString& id, int depth) const
{
    const std::vector<QUrl> chain = folderChain(id, depth);
    std::vector<QUrl> layers;
    layers.reserve(chain.size());
    for (auto folder = chain.rbegin(); folder != chain.rend(); ++folder) {
        layers.push_back(child(*folder, kClipsFolder));
    }
    return layers;
}

void CatStore::install(const RemoteCat& remote, CatDownloader::Progress progress, InstallCompletion completion)
{
    // The id names the cat's folder in the made cats folder, so it must stay
    // one name inside it.
    if (!isSafePathSegment(remote.id)) {
        completion(failure(CatDownloader::refusedIdMessage()));
        return;
    }
    const bool wasComplete = isDownloaded(remote.id);
    const QPointer<CatStore> self(this);
    m_downloader.download(remote, m_userRoot, std::move(progress),
        [self, id = remote.id, wasComplete, completion = std::move(completion)](Result<QUrl> folder) {
            if (!folder) {
                completion(std::unexpected(folder.error()));
                return;
            }
            if (!self) {
                completion(std::optional<CatProfile>{});
                return;
            }
            self->reload();
            if (!wasComplete) {
                Q_EMIT self->installed(id);
            }
            completion(self->cat(id));
        });
}

bool CatStore::isDownloaded(const QString& id) const
{
    return isSafePathSegment(id) && m_downloader.isDownloaded(id, m_userRoot);
}

bool CatStore::deleteCat(const QString& id)
{
    const auto profile = cat(id);
    const auto folder = m_folders.find(id);
    if (!profile || folder == m_folders.end()) {
        // Nothing of it is here to remove.
        return true;
    }
    if (profile->source == CatProfile::Source::preset) {
        return false;
    }
    const bool removed = m_removeFolder(folder->second.toLocalFile());
    if (removed && m_activeID == id) {
        setActiveID(profile->base.value_or(kDefaultCatID));
    }
    reload();
    return removed;
}

} // namespace nemi
