#include "core/policy/PlaceForms.h"

#include "core/policy/CredentialPlaces.h"
#include "core/policy/HomePaths.h"
#include "core/policy/SensitivePath.h"

#include <QStringList>

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

namespace nemi {

PlaceForms::PlaceForms(QString home, const XdgFolders& xdg)
    : m_home(HomePaths::normalized(home))
{
    // The hidden places themselves and what lies one level inside them:
    // ~/.ssh/authorized_keys, ~/.config/nvim/init.lua.
    addLinkFolder(m_home, true, true);
    addLinkFolder(m_home + QStringLiteral("/.config"), false, true);
    addLinkFolder(m_home + QStringLiteral("/.local"), false, true);
    const std::pair<QStringList, QString> kinds[] = {
        {xdg.configFolders(m_home), m_home + QStringLiteral("/.config")},
        {xdg.dataFolders(m_home), m_home + QStringLiteral("/.local/share")},
    };
    for (const auto& [folders, byDefault] : kinds) {
        for (const QString& folder : folders) {
            addLinkFolder(folder, false, true);
            // Were the home folder itself one of them, every change in it
            // would be one in a hidden place: only the start-up rows judge it.
            if (folder != byDefault) {
                m_standIns.push_back({folder, byDefault, folder != m_home});
            }
        }
    }
    // Every place a table names, and each folder on the way to it: a link
    // at any of them leads the place elsewhere.
    namespace S = SensitivePath;
    for (const std::span<const std::u16string_view> table :
        {std::span<const std::u16string_view>(S::linuxLauncherDirectories),
            std::span<const std::u16string_view>(S::linuxSessionFiles),
            std::span<const std::u16string_view>(S::linuxHomeLauncherDirectories)}) {
        for (const std::u16string_view place : table) {
            addPlace(QStringView(place).toString());
        }
    }
    addPlace(QStringLiteral(".local/lib"));
    for (const CredentialPlaces::Row& row : CredentialPlaces::rows) {
        addPlace(QStringView(row.folder).toString());
    }
}

void PlaceForms::addLinkFolder(const QString& path, bool dotEntriesOnly, bool descend)
{
    const auto known = std::ranges::find(m_linkFolders, path, &LinkFolder::path);
    if (known == m_linkFolders.end()) {
        m_linkFolders.push_back({path, dotEntriesOnly, descend});
    } else {
        known->dotEntriesOnly = known->dotEntriesOnly && dotEntriesOnly;
        known->descend = known->descend || descend;
    }
}

void PlaceForms::addPlace(const QString& relative)
{
    QStringList fulls{m_home + u'/' + relative};
    for (const StandIn& standIn : m_standIns) {
        if (HomePaths::isAtOrBelow(fulls.front(), standIn.byDefault)) {
            fulls.append(standIn.folder + fulls.front().sliced(standIn.byDefault.size()));
        }
    }
    for (const QString& full : fulls) {
        for (QString folder = full; folder.size() > m_home.size() && HomePaths::isAtOrBelow(folder, m_home);
             folder = folder.left(folder.lastIndexOf(u'/'))) {
            addLinkFolder(folder, false, false);
        }
    }
}

std::vector<PlaceForms::Form> PlaceForms::standInForms(const QString& full, std::optional<Way> way) const
{
    std::vector<Form> forms{{full, true, way}};
    const bool belowHome = full != m_home && HomePaths::isAtOrBelow(full, m_home);
    for (const StandIn& standIn : m_standIns) {
        if (HomePaths::isAtOrBelow(full, standIn.folder)) {
            forms.push_back({standIn.byDefault + full.sliced(standIn.folder.size()), standIn.hides, way,
                std::pair(standIn.folder, standIn.byDefault)});
        } else if (belowHome && HomePaths::isAtOrBelow(standIn.folder, full)) {
            // A folder on the way: what lands there brings the folder along.
            forms.push_back({standIn.byDefault, standIn.hides, way, std::pair(standIn.folder, standIn.byDefault)});
        }
    }
    return forms;
}

std::vector<PlaceForms::Form> PlaceForms::of(
    const QString& full, const std::vector<HiddenLink>& links, Reach reach) const
{
    std::vector<Form> forms = standInForms(full, std::nullopt);
    const bool belowHome = full != m_home && HomePaths::isAtOrBelow(full, m_home);
    for (const HiddenLink& link : links) {
        for (const QString& leadsTo : link.leadsTo) {
            const QString hop = HomePaths::normalized(leadsTo);
            // A link back to the home folder or above it names no place of
            // its own.
            if (HomePaths::isAtOrBelow(m_home, hop)) {
                continue;
            }
            std::vector<Form> through;
            if (HomePaths::isAtOrBelow(full, hop)) {
                through = standInForms(HomePaths::normalized(link.link + full.sliced(hop.size())),
                    Way{link.link, hop, full == hop ? Around::at : Around::inside});
            } else if (reach == Reach::itemAndHolders && belowHome && HomePaths::isAtOrBelow(hop, full)) {
                through = standInForms(HomePaths::normalized(link.link), Way{link.link, hop, Around::holding});
            }
            forms.insert(forms.end(), std::make_move_iterator(through.begin()), std::make_move_iterator(through.end()));
        }
    }
    return forms;
}

} // namespace nemi
