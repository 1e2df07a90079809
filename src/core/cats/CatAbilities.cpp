#include "core/cats/CatAbilities.h"

#include "core/clips/ClipLibrary.h"

#include <algorithm>
#include <array>

namespace nemi {

namespace {

// Some loop (or, with acts, some act) carries the word anywhere in its variant.
bool someClipCarries(const ClipLibrary& library, const QString& word, bool acts)
{
    return std::ranges::any_of(library.clips(), [&](const Clip& clip) {
        return (clip.kind.isLoop() || (acts && clip.kind.isAct())) && clip.variant.contains(word, Qt::CaseSensitive);
    });
}

} // namespace

CatAbilities::CatAbilities(const ClipLibrary* library)
{
    if (!library) {
        return;
    }
    const std::optional<RestPoseGraph> graph = library->restPoseGraph({});
    if (graph) {
        static const std::array<QString, 4> lying{
            QStringLiteral("loaf"), QStringLiteral("sphinx"), QStringLiteral("curled"), QStringLiteral("lie")};
        for (const QString& pose : lying) {
            if (pose != graph->hub() && graph->contains(pose)) {
                lies.push_back(pose);
            }
        }
        const std::vector<Clip> hubActs = library->acts(graph->hub());
        highFives = std::ranges::any_of(hubActs, [](const Clip& act) { return act.variant == QStringLiteral("highfive"); });
    }
    grooms = someClipCarries(*library, QStringLiteral("groom"), true) || someClipCarries(*library, QStringLiteral("lick"), true);
    yawns = someClipCarries(*library, QStringLiteral("yawn"), true);
    looks = someClipCarries(*library, QStringLiteral("look"), false);
    stands = library->hasGait();
    taps = library->canStrike();
}

} // namespace nemi
