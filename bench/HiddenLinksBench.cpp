// What following the links of the places the rules name costs the tool
// policy for each call that names files: a home folder on disk with a given
// number of dot entries (a tenth of them links to dotfiles kept in
// ~/dotfiles, some through a linked folder, so chains of two hops) and a
// ~/.config with half as many entries, a sixth of them links; with 1000 dot
// entries that is 184 links at the first level, and each ~/.config folder
// holds a linked file a level down (a few hundred links in all). Beside them
// a hidden tree of 100,000 files (~/.cache/tree, 100 folders of 1000), which
// no decision may walk. Timed: the finder reading the link folders alone, and
// the policy's whole decision on an ordinary trash_file with the finder,
// beside the same decision without links.
#include "core/policy/PolicyEngine.h"
#include "platform/linux/PosixHiddenLinkFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace nemi {
namespace {

class DotfileHome {
public:
    explicit DotfileHome(int dotEntries)
    {
        QDir().mkpath(at(QStringLiteral(".config")));
        QDir().mkpath(at(QStringLiteral(".local/share")));
        QDir().mkpath(at(QStringLiteral(".local/bin")));
        QDir().mkpath(at(QStringLiteral("dotfiles/linked")));
        QDir().mkpath(at(QStringLiteral("Documents")));
        link(QStringLiteral("dotfiles/linked"), QStringLiteral("dots"));
        for (int i = 0; i < dotEntries; ++i) {
            fill(QStringLiteral(".entry%1").arg(i), i, 10);
        }
        for (int i = 0; i < dotEntries / 2; ++i) {
            fill(QStringLiteral(".config/app%1").arg(i), i, 6);
            if (i % 3 == 0 && i % 6 != 0) {
                QFile kept(at(QStringLiteral("dotfiles/app%1.conf").arg(i)));
                kept.open(QIODevice::WriteOnly);
                link(at(QStringLiteral("dotfiles/app%1.conf").arg(i)), QStringLiteral(".config/app%1/app.conf").arg(i));
            }
        }
        for (int folder = 0; folder < 100; ++folder) {
            const QString tree = QStringLiteral(".cache/tree/d%1").arg(folder);
            QDir().mkpath(at(tree));
            for (int file = 0; file < 1000; ++file) {
                QFile made(at(tree + QStringLiteral("/f%1").arg(file)));
                made.open(QIODevice::WriteOnly);
            }
        }
        QFile notes(at(QStringLiteral("Documents/notes.txt")));
        notes.open(QIODevice::WriteOnly);
    }

    QString home() const { return m_home; }

private:
    QTemporaryDir m_folder;
    QString m_home = QFileInfo(m_folder.path()).canonicalFilePath();

    QString at(const QString& relative) const { return m_home + u'/' + relative; }

    void link(const QString& target, const QString& relative) const
    {
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(relative)).constData());
    }

    // Every `each`th entry a link (every other one of them through the
    // linked folder, a chain of two hops), every third of the rest a folder,
    // the others files.
    void fill(const QString& relative, int i, int each) const
    {
        const QString name = relative.section(u'/', -1);
        if (i % each == 0) {
            const bool chained = (i / each) % 2 == 1;
            QFile kept(at((chained ? QStringLiteral("dotfiles/linked/") : QStringLiteral("dotfiles/")) + name));
            kept.open(QIODevice::WriteOnly);
            link(at((chained ? QStringLiteral("dots/") : QStringLiteral("dotfiles/")) + name), relative);
        } else if (i % 3 == 0) {
            QDir().mkpath(at(relative));
        } else {
            QFile file(at(relative));
            file.open(QIODevice::WriteOnly);
        }
    }
};

PolicyEngine::Call trashNotes()
{
    return {.tool = QStringLiteral("trash_file"),
        .args = {{QStringLiteral("path"), JSONValue(QStringLiteral("~/Documents/notes.txt"))}}};
}

void BM_FindHiddenLinks(benchmark::State& state)
{
    const DotfileHome home(static_cast<int>(state.range(0)));
    const PosixHiddenLinkFinder finder;
    const PlaceForms places(home.home(), {});
    std::size_t found = 0;
    for (auto _ : state) {
        found = finder.find(places.linkFolders()).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["links"] = static_cast<double>(found);
}
BENCHMARK(BM_FindHiddenLinks)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_DecideAChangeFollowingLinks(benchmark::State& state)
{
    const DotfileHome home(static_cast<int>(state.range(0)));
    const auto finder = std::make_shared<PosixHiddenLinkFinder>();
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), home.home(), {},
        {.links = [finder](const std::vector<LinkFolder>& folders) { return finder->find(folders); }});
    const PolicyEngine::Call call = trashNotes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.evaluate(call));
    }
}
BENCHMARK(BM_DecideAChangeFollowingLinks)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_DecideAChangeWithoutLinks(benchmark::State& state)
{
    const DotfileHome home(static_cast<int>(state.range(0)));
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), home.home());
    const PolicyEngine::Call call = trashNotes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.evaluate(call));
    }
}
BENCHMARK(BM_DecideAChangeWithoutLinks)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nemi

BENCHMARK_MAIN();
