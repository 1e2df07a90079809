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

} // namespace

HiddenPlaces::HiddenPlaces(const PlaceForms& forms, QString trash)
    : m_forms(forms)
    , m_trash(trash.isEmpty() ? QString() : HomePaths::normalized(trash))
{
}

QString HiddenPlaces::linkSentence(const QString& shownPath, const PlaceForms::Way& way, const QString& home)
{
    const QString hop = HomePaths::shown(way.hop, home);
    const QString link = HomePaths::shown(way.link, home);
    switch (way.around) {
    case PlaceForms::Around::at:
        return QStringLiteral("This changes %1, where %2 leads by a link.").arg(shownPath, link);
    case PlaceForms::Around::inside:
        return QStringLiteral("This changes %1 in %2, where %3 leads by a link.").arg(shownPath, hop, link);
    case PlaceForms::Around::holding:
        return QStringLiteral("This changes %1, which holds %2, where %3 leads by a link.").arg(shownPath, hop, link);
    }
    return {};
}

std::optional<HiddenPlaces::Finding> HiddenPlaces::reach(const PlaceForms::Form& form, const QString& sentence) const
{
    const QString& home = m_forms.home();
    if (SensitivePath::startsPrograms(form.path, home)) {
        return Finding{sentence, true};
    }
    if (form.hides && SensitivePath::inHiddenPlace(form.path, home)) {
        return Finding{sentence, false};
    }
    return std::nullopt;
}

std::optional<HiddenPlaces::Finding> HiddenPlaces::judge(
    const QStringList& paths, const std::vector<HiddenLink>& links) const
{
    const QString& home = m_forms.home();
    QStringList fulls;
    for (const QString& path : paths) {
        const QString full = HomePaths::absolute(path, home);
        if (m_trash.isEmpty() || !HomePaths::isAtOrBelow(full, m_trash)) {
            fulls.append(full);
        }
    }
    std::vector<std::vector<PlaceForms::Form>> formsOf;
    for (const QString& full : fulls) {
        formsOf.push_back(m_forms.of(full, links, PlaceForms::Reach::itemAndHolders));
    }
    // Named as written first; a link only says more when it reaches a
    // start-up place, or when nothing named did.
    std::optional<Finding> named;
    std::optional<Finding> linked;
    for (std::size_t index = 0; index < formsOf.size(); ++index) {
        const QString shown = HomePaths::shown(fulls.at(static_cast<qsizetype>(index)), home);
        const auto judgeForm = [&](const PlaceForms::Form& form) -> std::optional<Finding> {
            if (!form.way) {
                return std::nullopt;
            }
            return reach(form, runsByItself(linkSentence(shown, *form.way, home)));
        };
        const auto judgeNamed = [&](const PlaceForms::Form& form) -> std::optional<Finding> {
            return form.way ? std::nullopt : reach(form, runsByItself(QStringLiteral("This changes %1.").arg(shown)));
        };
        std::optional<Finding> ownName = firstOf(formsOf[index], judgeNamed);
        std::optional<Finding> viaLink = firstOf(formsOf[index], judgeForm);
        if (ownName && (!named || (ownName->startsPrograms && !named->startsPrograms))) {
            named = std::move(ownName);
        }
        if (viaLink && (!linked || (viaLink->startsPrograms && !linked->startsPrograms))) {
            linked = std::move(viaLink);
        }
    }
    if (named && named->startsPrograms) {
        return named;
    }
    return (linked && linked->startsPrograms) || !named ? linked : named;
}

} // namespace nemi
