#include "core/policy/HiddenPlaces.h"

#include "core/policy/HomePaths.h"
#include "core/policy/SensitivePath.h"

#include <algorithm>
#include <utility>

namespace nemi {

namespace {

// The launcher sentence: what the change reaches, then what that means.
QString runsByItself(const QString& changes)
{
    return changes + QStringLiteral(" What is put there runs by itself: at login, in a new shell or from the app menu.");
}

// The first finding of the items that reaches a start-up place, else the
// first that reaches any.
template <typename Items, typename Judge>
std::optional<HiddenPlaces::Finding> firstOf(const Items& items, const Judge& judge)
{
    std::optional<HiddenPlaces::Finding> first;
    for (const auto& item : items) {
        std::optional<HiddenPlaces::Finding> found = judge(item);
        if (found && found->startsPrograms) {
            return found;
        }
        if (found && !first) {
            first = std::move(found);
        }
    }
    return first;
}

// Where a changed path lies against a hop of a link's chain.
enum class Around {
    at,
    inside,
    holding,
};

// What a change around a hop names: the path changed, the hop and the link
// that leads there.
QString linkSentence(Around around, const QString& path, const QString& hop, const QString& link)
{
    switch (around) {
    case Around::at:
        return runsByItself(QStringLiteral("This changes %1, where %2 leads by a link.").arg(path, link));
    case Around::inside:
        return runsByItself(QStringLiteral("This changes %1 in %2, where %3 leads by a link.").arg(path, hop, link));
    case Around::holding:
        return runsByItself(
            QStringLiteral("This changes %1, which holds %2, where %3 leads by a link.").arg(path, hop, link));
    }
    return {};
}

} // namespace

HiddenPlaces::HiddenPlaces(QString home, const XdgFolders& xdg, QString trash)
    : m_home(HomePaths::normalized(home))
    , m_trash(trash.isEmpty() ? QString() : HomePaths::normalized(trash))
{
    const auto add = [this](const QString& path, bool dotEntriesOnly) {
        const auto known = std::ranges::find(m_linkFolders, path, &LinkFolder::path);
        if (known == m_linkFolders.end()) {
            m_linkFolders.push_back({path, dotEntriesOnly});
        } else {
            known->dotEntriesOnly = known->dotEntriesOnly && dotEntriesOnly;
        }
    };
    add(m_home, true);
    add(m_home + QStringLiteral("/.config"), false);
    add(m_home + QStringLiteral("/.local"), false);
    const std::pair<QStringList, QString> kinds[] = {
        {xdg.configFolders(m_home), m_home + QStringLiteral("/.config")},
        {xdg.dataFolders(m_home), m_home + QStringLiteral("/.local/share")},
    };
    for (const auto& [folders, byDefault] : kinds) {
        for (const QString& folder : folders) {
            add(folder, false);
            // Were the home folder itself one of them, every change in it
            // would be one in a hidden place: only the start-up rows judge it.
            if (folder != byDefault) {
                m_standIns.push_back({folder, byDefault, folder != m_home});
            }
        }
    }
}

std::vector<HiddenPlaces::Form> HiddenPlaces::formsOf(const QString& full) const
{
    std::vector<Form> forms{{full, true}};
    const bool belowHome = full != m_home && HomePaths::isAtOrBelow(full, m_home);
    for (const StandIn& standIn : m_standIns) {
        if (HomePaths::isAtOrBelow(full, standIn.folder)) {
            forms.push_back({standIn.byDefault + full.sliced(standIn.folder.size()), standIn.hides});
        } else if (belowHome && HomePaths::isAtOrBelow(standIn.folder, full)) {
            // A folder on the way: what lands there brings the folder along.
            forms.push_back({standIn.byDefault, standIn.hides});
        }
    }
    return forms;
}

std::optional<HiddenPlaces::Finding> HiddenPlaces::reach(const QString& full, const QString& sentence) const
{
    const std::vector<Form> forms = formsOf(full);
    if (std::ranges::any_of(forms, [&](const Form& form) { return SensitivePath::startsPrograms(form.path, m_home); })) {
        return Finding{sentence, true};
    }
    if (std::ranges::any_of(
            forms, [&](const Form& form) { return form.hides && SensitivePath::inHiddenPlace(form.path, m_home); })) {
        return Finding{sentence, false};
    }
    return std::nullopt;
}

std::optional<HiddenPlaces::Finding> HiddenPlaces::reachThroughLinks(
    const QString& full, const std::vector<HiddenLink>& links) const
{
    const bool belowHome = full != m_home && HomePaths::isAtOrBelow(full, m_home);
    const auto shown = [this](const QString& path) { return HomePaths::shown(path, m_home); };
    return firstOf(links, [&](const HiddenLink& link) {
        return firstOf(link.leadsTo, [&](const QString& leadsTo) -> std::optional<Finding> {
            const QString hop = HomePaths::normalized(leadsTo);
            // A link back to the home folder or above it names no place of
            // its own.
            if (HomePaths::isAtOrBelow(m_home, hop)) {
                return std::nullopt;
            }
            if (HomePaths::isAtOrBelow(full, hop)) {
                const Around around = full == hop ? Around::at : Around::inside;
                return reach(HomePaths::normalized(link.link + full.sliced(hop.size())),
                    linkSentence(around, shown(full), shown(hop), shown(link.link)));
            }
            if (belowHome && HomePaths::isAtOrBelow(hop, full)) {
                return reach(HomePaths::normalized(link.link),
                    linkSentence(Around::holding, shown(full), shown(hop), shown(link.link)));
            }
            return std::nullopt;
        });
    });
}

std::optional<HiddenPlaces::Finding> HiddenPlaces::judge(
    const QStringList& paths, const std::function<std::vector<HiddenLink>()>& links) const
{
    QStringList fulls;
    for (const QString& path : paths) {
        const QString full = HomePaths::absolute(path, m_home);
        if (m_trash.isEmpty() || !HomePaths::isAtOrBelow(full, m_trash)) {
            fulls.append(full);
        }
    }
    std::optional<Finding> named = firstOf(fulls, [&](const QString& full) {
        return reach(full, runsByItself(QStringLiteral("This changes %1.").arg(HomePaths::shown(full, m_home))));
    });
    if ((named && named->startsPrograms) || fulls.isEmpty() || !links) {
        return named;
    }
    const std::vector<HiddenLink> found = links();
    std::optional<Finding> linked
        = firstOf(fulls, [&](const QString& full) { return reachThroughLinks(full, found); });
    return (linked && linked->startsPrograms) || !named ? linked : named;
}

} // namespace nemi
