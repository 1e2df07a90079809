#include "core/policy/OwnFolders.h"

#include "core/policy/HomePaths.h"

#include <algorithm>

namespace nemi {

OwnFolders::OwnFolders(std::vector<Folder> folders)
{
    for (Folder& folder : folders) {
        if (!folder.path.trimmed().isEmpty()) {
            m_folders.push_back({HomePaths::absolute(folder.path, u"/"), std::move(folder.holds)});
        }
    }
}

std::optional<QString> OwnFolders::refusal(QStringView path, QStringView home, Reach reach) const
{
    const QString full = HomePaths::absolute(path, home);
    const auto reached = std::ranges::find_if(m_folders, [&](const Folder& folder) {
        return HomePaths::isAtOrBelow(full, folder.path)
            || (reach == Reach::itemAndBelow && HomePaths::isAtOrBelow(folder.path, full));
    });
    if (reached == m_folders.end()) {
        return std::nullopt;
    }
    return QStringLiteral("%1 holds Nemi's own %2, which the person changes in Nemi itself, so the cat leaves that "
                          "folder alone.")
        .arg(HomePaths::shown(reached->path, home), reached->holds);
}

} // namespace nemi
