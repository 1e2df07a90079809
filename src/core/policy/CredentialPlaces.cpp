#include "core/policy/CredentialPlaces.h"

#include "core/policy/HomePaths.h"

#include <QStringList>

#include <algorithm>

namespace nemi::CredentialPlaces {

namespace {

// How many of the path's first components the row's place takes: up to the
// end of its folder, or the whole path for a file named below it. `start`
// is where the home folder's own entries begin.
std::optional<qsizetype> placeLength(const Row& row, const QStringList& components, qsizetype start)
{
    const QStringList folder = QStringView(row.folder).toString().split(u'/');
    const qsizetype end = start + folder.size();
    if (components.size() < end || !std::equal(folder.begin(), folder.end(), components.begin() + start)) {
        return std::nullopt;
    }
    if (row.name.empty()) {
        return end;
    }
    const bool named = components.size() > end && components.back() == QStringView(row.name);
    return named ? std::optional(components.size()) : std::nullopt;
}

} // namespace

std::optional<QString> sentence(QStringView path, QStringView home)
{
    const QString full = HomePaths::absolute(path, home);
    const QString base = HomePaths::normalized(home);
    if (base == u"/" || !HomePaths::isAtOrBelow(full, base)) {
        return std::nullopt;
    }
    const QStringList written = full.split(u'/', Qt::SkipEmptyParts);
    const QStringList components = full.toLower().split(u'/', Qt::SkipEmptyParts);
    const qsizetype start = base.count(u'/');
    for (const Row& row : rows) {
        if (const std::optional<qsizetype> length = placeLength(row, components, start)) {
            const QString place = u'/' + written.first(*length).join(u'/');
            return QStringLiteral("What is written to %1 %2.").arg(HomePaths::shown(place, base), QStringView(row.grants));
        }
    }
    return std::nullopt;
}

} // namespace nemi::CredentialPlaces
