#include "core/policy/OwnFolders.h"

#include "core/policy/HomePaths.h"

#include <algorithm>

namespace nemi {

OwnFolders::OwnFolders(std::vector<Place> places)
{
    for (Place& place : places) {
        if (!place.path.trimmed().isEmpty()) {
            m_places.push_back({HomePaths::absolute(place.path, u"/"), std::move(place.holds), place.file});
        }
    }
}

std::optional<QString> OwnFolders::refusal(QStringView path, QStringView home, Reach reach) const
{
    const QString full = HomePaths::absolute(path, home);
    const auto reached = std::ranges::find_if(m_places, [&](const Place& place) {
        return HomePaths::isAtOrBelow(full, place.path)
            || (reach == Reach::itemAndBelow && HomePaths::isAtOrBelow(place.path, full));
    });
    if (reached == m_places.end()) {
        return std::nullopt;
    }
    return QStringLiteral("%1 holds Nemi's own %2, which the person changes in Nemi itself, so the cat leaves that "
                          "%3 alone.")
        .arg(HomePaths::shown(reached->path, home), reached->holds,
            reached->file ? QStringLiteral("file") : QStringLiteral("folder"));
}

} // namespace nemi
