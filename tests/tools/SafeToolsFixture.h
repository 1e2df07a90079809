#pragma once

#include "platform/linux/AppIdAliases.h"
#include "platform/linux/FreedesktopTrash.h"
#include "platform/linux/WalkFileIndex.h"
#include "support/platform/FakeWorkspace.h"
#include "support/tools/PrintToolReply.h"
#include "tools/SafeTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>

namespace nemi::test {

// The plain tools on a home folder of their own: a temporary folder with
// "home", a volume folder and a folder "outside" both of them, a real Trash
// in the home's data folder (whose removals a test may make fail) and the
// real search walk; the desktop is a recording fake. The tools judge an
// approved call's real paths with the policy over that home.
class SafeToolsFixture : public ::testing::Test {
protected:
    SafeToolsFixture()
        : root(QFileInfo(folder.path()).canonicalFilePath())
        , home(root + QStringLiteral("/home"))
        , volume(root + QStringLiteral("/media"))
        , outside(root + QStringLiteral("/outside"))
        , dataHome(home + QStringLiteral("/.local/share"))
        , workspace(home, {volume})
        , trash(
              dataHome, {home, volume},
              [this](const QString& entry) {
                  return !failingRemovals.contains(entry.section(u'/', -1)) && PosixFiles::removeTree(entry);
              },
              [] { return QStringList(); })
        , tools(workspace, trash, index, AppIdAliases::canonical, {},
              PolicyEngine(PolicyEngine::defaultBlocklist(), home))
    {
        for (const QString& path : {home, volume, outside}) {
            QDir().mkpath(path);
        }
    }

    // A path below the home folder.
    QString at(const QString& relative) const { return home + u'/' + relative; }

    static void write(const QString& path, const QByteArray& bytes = QByteArrayLiteral("text"))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    static void link(const QString& target, const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    }

    static bool isLink(const QString& path) { return QFileInfo(path).isSymLink(); }
    static bool exists(const QString& path) { return PosixFiles::typeOf(path) != PosixFiles::ItemType::none; }

    static QString read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Every item below the temporary folder with its kind, to see that
    // nothing changed.
    QStringList everything() const
    {
        QStringList items;
        PosixFiles::anyBelow(root, [&](const QString& path) {
            items.append(path + u' ' + QString::number(static_cast<int>(PosixFiles::typeOf(path))));
            return false;
        });
        items.sort();
        return items;
    }

    static JSONObject args(std::initializer_list<std::pair<const char16_t*, QString>> pairs)
    {
        JSONObject object;
        for (const auto& [key, value] : pairs) {
            object[QString::fromUtf16(key)] = value;
        }
        return object;
    }

    ToolReply run(const QString& tool, const JSONObject& arguments = {})
    {
        return tools.run(tool, arguments, PolicyEngine::defaultBlocklist());
    }

    QTemporaryDir folder;
    const QString root;
    const QString home;
    const QString volume;
    const QString outside;
    const QString dataHome;
    FakeWorkspace workspace;
    QSet<QString> failingRemovals; // names in the Trash that will not go
    FreedesktopTrash trash;
    WalkFileIndex index;
    SafeTools tools;
};

inline ToolReply ok(const QString& text)
{
    return ToolReply::ok(text);
}
inline ToolReply failed(const QString& text)
{
    return ToolReply::failed(text);
}

} // namespace nemi::test
