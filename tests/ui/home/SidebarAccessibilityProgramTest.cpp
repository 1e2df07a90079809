// The home window's sidebar as a screen reader finds it through AT-SPI: the
// program signed in to the stand-in service with two chats, on a private X
// server and a session bus of its own with the accessibility bus on it. The
// questions go over that bus to the program's own accessibility bridge,
// without waiting on its GUI thread, which answers them.

#include "model/AppModel.h"
#include "ui/home/ChatListModel.h"
#include "ui/home/HomeSidebar.h"
#include "ui/home/HomeWindowController.h"
#include "ui/home/RenameRow.h"

#include "support/program/ProgramTest.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nemi {
namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");

// An object on the accessibility bus: its owner's bus name and its path.
struct Element {
    QString bus;
    QString path;
};

std::vector<Element> elementsOf(const QDBusMessage& reply)
{
    std::vector<Element> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return found;
    }
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Element element;
        QDBusObjectPath path;
        list.beginStructure();
        list >> element.bus >> path;
        list.endStructure();
        element.path = path.path();
        found.push_back(element);
    }
    list.endArray();
    return found;
}

class SidebarAccessibilityProgramTest : public test::ProgramTest {
protected:
    void SetUp() override
    {
        // Qt's bridge speaks to the accessibility bus only while something
        // listens, unless told to always.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        ProgramTest::SetUp();
    }

    test::PrivateSessionBus::Services busServices() const override
    {
        return test::PrivateSessionBus::Services::installed;
    }

    // The reader's connection to the accessibility bus.
    bool connectReader()
    {
        const QDBusMessage address = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        if (address.type() != QDBusMessage::ReplyMessage) {
            return false;
        }
        reader = QDBusConnection::connectToBus(address.arguments().first().toString(), QStringLiteral("reader"));
        return reader->isConnected();
    }

    // Asks the program and lets its GUI thread answer meanwhile.
    QDBusMessage ask(
        const Element& at, const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(at.bus, at.path, interface, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = reader->asyncCall(call, 5000);
        processEventsUntil([&] { return pending.isFinished(); }, 6000);
        return pending.reply();
    }

    QString nameOf(const Element& at)
    {
        const QDBusMessage reply = ask(at, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {accessibleInterface, QStringLiteral("Name")});
        return reply.arguments().isEmpty() ? QString()
                                           : reply.arguments().first().value<QDBusVariant>().variant().toString();
    }

    std::vector<Element> childrenOf(const Element& at)
    {
        return elementsOf(ask(at, accessibleInterface, QStringLiteral("GetChildren")));
    }

    // Every element under the program's root whose name is asked for.
    std::vector<std::pair<Element, QString>> walk(const Element& root)
    {
        std::vector<std::pair<Element, QString>> seen;
        std::vector<Element> waiting{root};
        while (!waiting.empty() && seen.size() < 3000) {
            const Element next = waiting.back();
            waiting.pop_back();
            seen.emplace_back(next, nameOf(next));
            for (const Element& child : childrenOf(next)) {
                waiting.push_back(child);
            }
        }
        return seen;
    }

    QStringList actionsOf(const Element& at)
    {
        QStringList names;
        const QDBusMessage count = ask(at, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {actionInterface, QStringLiteral("NActions")});
        const int actions = count.arguments().isEmpty()
            ? 0
            : count.arguments().first().value<QDBusVariant>().variant().toInt();
        for (int index = 0; index < actions; ++index) {
            const QDBusMessage name = ask(at, actionInterface, QStringLiteral("GetName"), {index});
            names.append(name.arguments().isEmpty() ? QString() : name.arguments().first().toString());
        }
        return names;
    }

    bool perform(const Element& at, const QString& action)
    {
        const int index = static_cast<int>(actionsOf(at).indexOf(action));
        if (index < 0) {
            return false;
        }
        const QDBusMessage done = ask(at, actionInterface, QStringLiteral("DoAction"), {index});
        return !done.arguments().isEmpty() && done.arguments().first().toBool();
    }

    std::optional<QDBusConnection> reader;
};

TEST_F(SidebarAccessibilityProgramTest, TheHeaderIsOneElementAndAChatRowRenamesAndDeletesThroughItsActions)
{
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200,
            R"({"conversations":[{"id":"c1","title":"Trip to Oslo","updatedAt":"2026-03-02T10:00:00Z","preview":"p"},)"
            R"({"id":"c2","title":"Groceries","updatedAt":"2026-03-01T10:00:00Z","preview":"q"}]})"});
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-sidebar"), Start::returning);
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    HomeWindow* window = shownHomeWindow(app, HomeTab::chats);
    ASSERT_NE(window, nullptr);
    auto* sidebar = window->findChild<HomeSidebar*>();
    ASSERT_NE(sidebar, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return sidebar->chats().rowCount() == 2; }));
    ASSERT_TRUE(QAccessible::isActive()) << "the bridge is on";
    ASSERT_TRUE(connectReader());

    // The program's root on the accessibility bus: the connection that
    // answers with a root of children.
    std::vector<Element> apps;
    ASSERT_TRUE(processEventsUntil([&] {
        const QDBusMessage names = reader->call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("ListNames")));
        for (const QString& name : names.arguments().value(0).toStringList()) {
            const Element root{name, QStringLiteral("/org/a11y/atspi/accessible/root")};
            if (name.startsWith(u':') && name != reader->baseService() && !childrenOf(root).empty()) {
                apps.push_back(root);
            }
        }
        return !apps.empty();
    }));
    ASSERT_EQ(apps.size(), 1U) << "the program alone";
    const std::vector<std::pair<Element, QString>> seen = walk(apps.front());

    // The header: one element, with nothing under it.
    const QString heading = QStringLiteral("Nemi. ") + app.model().activeCatName()
        + QStringLiteral(" is on your desktop.");
    const auto header = std::ranges::find_if(seen, [&](const auto& each) { return each.second == heading; });
    ASSERT_NE(header, seen.end()) << heading.toStdString();
    EXPECT_TRUE(childrenOf(header->first).empty()) << "its mark and words are not read one by one";

    const auto row = [&](const QString& title) -> std::optional<Element> {
        for (const auto& [element, name] : walk(apps.front())) {
            if (name == title && actionsOf(element).contains(QStringLiteral("Rename"))) {
                return element;
            }
        }
        return std::nullopt;
    };
    const std::optional<Element> trip = row(QStringLiteral("Trip to Oslo"));
    ASSERT_TRUE(trip);
    EXPECT_EQ(actionsOf(*trip), (QStringList{QStringLiteral("Rename"), QStringLiteral("Delete")}));

    // "Rename" opens the row's field holding its title, as the menu's does.
    ASSERT_TRUE(perform(*trip, QStringLiteral("Rename")));
    EXPECT_EQ(app.model().renamingChatID(), QStringLiteral("c1"));
    ASSERT_NE(sidebar->renameRow(), nullptr);
    EXPECT_EQ(sidebar->renameRow()->field().text(), QStringLiteral("Trip to Oslo"));
    app.model().setRenamingChatID(std::nullopt);

    // "Delete" takes the chat out of the list at once; the model offers it back.
    const std::optional<Element> groceries = row(QStringLiteral("Groceries"));
    ASSERT_TRUE(groceries);
    ASSERT_TRUE(perform(*groceries, QStringLiteral("Delete")));
    EXPECT_TRUE(app.model().pendingChatDeletes().contains(QStringLiteral("c2")));
    EXPECT_EQ(sidebar->chats().rowOf(QStringLiteral("c2")), -1);
    EXPECT_FALSE(row(QStringLiteral("Groceries"))) << "its item went with it";
}

} // namespace
} // namespace nemi
