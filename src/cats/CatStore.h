#pragma once

#include "cats/CatDownloader.h"
#include "cats/CatProfile.h"
#include "core/Result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

class SettingsStore;

// The installed cats: the built-in ones shipped with the app and the ones
// made on the service, one folder each; which one is on the desktop; and the
// clip pack folders each cat is drawn from. A made cat's id is its folder's
// name, whatever its "cat.json" says. One store lives for the whole
// process, on the main thread.
class CatStore : public QObject {
    Q_OBJECT

public:
    // The cat shown when no other is chosen or the chosen one is gone.
    static const QString kDefaultCatID;
    static const QString kActiveCatKey;
    // The folder of a cat's own clips inside its folder.
    static const QString kClipsFolder;

    // "Pets" among the app's resources: resources/Pets beside the program in
    // a build tree, else share/nemi/Pets of the install prefix; absent when
    // neither exists. Needs the application object.
    static std::optional<QUrl> defaultBundleRoot();
    // "VantelPet/Cats" in the user's data folder (the temporary folder when
    // there is none).
    static QUrl defaultUserRoot();

    // Removes a made cat's folder (a link: the link); whether it went.
    using RemoveFolder = std::function<bool(const QString& path)>;

    CatStore(std::optional<QUrl> bundleRoot, QUrl userRoot, SettingsStore& defaults, CatDownloader& downloader,
        RemoveFolder removeFolder = {}, QObject* parent = nullptr);

    // Presets first, then made cats, each group oldest first.
    const std::vector<CatProfile>& cats() const { return m_cats; }
    const QString& activeID() const { return m_activeID; }
    // Stored in the settings whenever it changes. A cat adopting that is not
    // this one stops adopting: a choice made meanwhile wins.
    void setActiveID(const QString& id);
    // The cat the desktop shows, which the person is told is there: the
    // active one once it is drawn. It follows the active cat at once until
    // the desktop is to say when a cat is drawn (awaitDesktop), and from then
    // on only as the desktop says (setShownID).
    const QString& shownID() const { return m_shownID; }
    void awaitDesktop();
    void setShownID(const QString& id);

    using Adopted = std::function<void()>;
    // The sentence that tells the person why the cat stays off the desktop.
    using Refused = std::function<void(const QString& sentence)>;

    // The person, or a finished cat they followed, puts the cat on the
    // desktop: a built-in cat at once, a made cat once its clips still read
    // (the check its download passed), so that one whose movies broke never
    // takes the desktop from the cat there. `adopted` runs once the desktop
    // shows the cat, the cat adopting until then; `refused` when its clips
    // no longer read. A cat the desktop then fails to draw is said where the
    // desktop is, never here, and a cat put there meanwhile by another
    // choice stays with nothing said. The answers run only while `context`
    // lives (the cat is adopted all the same). Asked again while it is
    // adopting, nothing more is done: the first answer stands.
    void adopt(const QString& id, const QObject* context, Adopted adopted, Refused refused);
    // Whether the cat waits for its clip check, or to be drawn on the
    // desktop, to go there.
    bool isAdopting(const QString& id) const { return m_adopting.contains(id); }

    const std::optional<QUrl>& bundleRoot() const { return m_bundleRoot; }
    const QUrl& userRoot() const { return m_userRoot; }

    // Rereads both roots.
    void reload();

    std::optional<CatProfile> cat(const QString& id) const;
    // The cat's own folder; absent for a cat the store does not list.
    std::optional<QUrl> folder(const QString& id) const;

    // The folders of the cat and of the cats it builds on, its own first; the
    // chain stops at a cat the store does not list and after three base cats
    // (counted from `depth`, the number of bases already walked).
    std::vector<QUrl> folderChain(const QString& id, int depth = 0) const;
    // The "Clips" folders of that chain, deepest base cat first and the cat's
    // own last.
    std::vector<QUrl> clipLayers(const QString& id, int depth = 0) const;

    using InstallCompletion = std::function<void(Result<std::optional<CatProfile>>)>;

    // Downloads a made cat into the made cats folder and reloads; answers the
    // installed profile (absent when the download holds no readable
    // "cat.json") or the download's failure. Never changes the active cat.
    void install(const RemoteCat& remote, CatDownloader::Progress progress, InstallCompletion completion);

    // Whether the made cat's folder is complete; false for an id that is not
    // one safe folder name.
    bool isDownloaded(const QString& id) const;

    // Removes a made cat's folder and answers whether the cat is gone. A
    // built-in cat stays (false); an id the store does not list has nothing
    // here to remove (true). A folder that could not be removed gives false:
    // the cat then stays active if it was, and stays listed as far as it can
    // still be read.
    bool deleteCat(const QString& id);

Q_SIGNALS:
    void catsChanged();
    void activeIDChanged(const QString& id);
    // A cat was downloaded anew (not sent when it was already complete).
    void installed(const QString& id);
    // A cat began or ended waiting for its clip check or the desktop
    // (isAdopting).
    void adoptingChanged();
    void shownIDChanged(const QString& id);

private:
    std::optional<QUrl> m_bundleRoot;
    QUrl m_userRoot;
    SettingsStore& m_defaults;
    CatDownloader& m_downloader;
    RemoveFolder m_removeFolder;
    std::vector<CatProfile> m_cats;
    QString m_activeID;
    // Counts the cats put on the desktop, the one already there included.
    std::uint64_t m_choices = 0;
    // The cats whose adoption waits for their clip check or the desktop.
    std::set<QString> m_adopting;
    QString m_shownID;
    bool m_desktopTells = false;
    // The cat put on the desktop and not drawn there yet, with what runs
    // once it is.
    struct Arriving {
        QString id;
        QPointer<const QObject> asker;
        Adopted adopted;
    };
    std::optional<Arriving> m_arriving;
    // Runs `adopted` once the desktop shows the active cat `id`, while
    // `asker` lives.
    void onDesktop(const QString& id, QPointer<const QObject> asker, Adopted adopted);
    void stopArriving();
    std::map<QString, QUrl> m_folders;
};

} // namespace nemi
