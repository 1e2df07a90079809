#include "system/SystemAXProbe.h"

#include "support/overlay/AccessibleDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace nemi {
namespace {

using test::eventually;

int browserArgc = 1;
char browserProgramName[] = "nemi_system_tests";
char* browserArgv[] = {browserProgramName, nullptr};

// Reads as the program does: on a thread of their own while this one runs
// the event loop, which runs GLib's default main context.
void readWhileEventsRun(const std::function<void()>& reads)
{
    std::atomic<bool> done = false;
    std::thread reader([&] {
        reads();
        done = true;
    });
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done) {
            loop.quit();
        }
    });
    check.start(10);
    loop.exec();
    reader.join();
}

// A page in a browser whose accessibility reaches the reader over its own
// connection and announces its whole tree there. The page's controls are big
// enough that points well inside them hold whatever height the browser's
// toolbars take.
TEST(BrowserAccessibilityDesktopTest, ReadsAPagesButtonLinkAndFocusedFieldWhileEventsRun)
{
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("firefox-esr"));
    if (browser.isEmpty()) {
        GTEST_SKIP() << "firefox-esr is not installed: a real browser's page is not read here.";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("profile")) && root.mkpath(QStringLiteral("home")));
    const auto written = [&](const QString& name, const QByteArray& text) {
        QFile file(root.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // Only the page: no first-run tabs or bars in front of it.
    ASSERT_TRUE(written(QStringLiteral("profile/user.js"),
        "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
        "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
        "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
        "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
        "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"));
    ASSERT_TRUE(written(QStringLiteral("page.html"),
        "<!DOCTYPE html><html><head><title>Invoices</title></head><body style=\"margin:0\">"
        "<button style=\"position:absolute;left:0;top:100px;width:600px;height:200px\">Send invoice</button>"
        "<a href=\"https://example.com/help\" style=\"position:absolute;left:0;top:400px;width:600px;"
        "height:100px;display:block;font-size:40px\">Read the help</a>"
        "<input type=\"password\" placeholder=\"Password\" autofocus "
        "style=\"position:absolute;left:650px;top:100px\"></body></html>"));

    QCoreApplication app(browserArgc, browserArgv);
    auto started = test::AccessibleDesktop::start(
        {browser.toStdString(), "--no-remote", "--profile", root.filePath(QStringLiteral("profile")).toStdString(),
            QUrl::fromLocalFile(root.filePath(QStringLiteral("page.html"))).toString().toStdString()},
        {"HOME=" + root.filePath(QStringLiteral("home")).toStdString(), "GNOME_ACCESSIBILITY=1"});
    ASSERT_TRUE(started) << started.error().message.toStdString();
    const std::unique_ptr<test::AccessibleDesktop> desktop = std::move(*started);
    SystemAXProbe probe(desktop->accessibility);
    // The browser takes its time to start and, busy, may let a question go
    // unanswered: a read that counts is one answered in time. Its first
    // answer about a point is its window.
    const auto answered = [&](GlobalPoint point, const QString& role, std::chrono::seconds within) {
        return eventually([&] { return probe.element(point); },
            [&](const std::optional<ElementProbe>& found) { return found && found->role == role && !probe.hung(); },
            within);
    };

    readWhileEventsRun([&] {
        const auto button = answered({300, 300}, QStringLiteral("AXButton"), std::chrono::seconds(40));
        ASSERT_TRUE(button) << "nothing under the button";
        EXPECT_EQ(button->label, QStringLiteral("Send invoice"));
        EXPECT_EQ(button->ownerPID, desktop->programPID());

        const GlobalPoint onLink{300, 560};
        const auto link = answered(onLink, QStringLiteral("AXLink"), std::chrono::seconds(10));
        ASSERT_TRUE(link) << "nothing under the link";
        EXPECT_EQ(link->label, QStringLiteral("Read the help"));
        EXPECT_EQ(link->urlHost, std::nullopt) << "a page of a file has no host";
        const auto target = eventually(
            [&]() -> AXAnswer<QString> {
                const auto element = desktop->accessibility->elementAt(onLink);
                return element ? desktop->accessibility->text(*element, AXText::url) : std::unexpected(element.error());
            },
            [](const AXAnswer<QString>& url) { return url.has_value(); });
        EXPECT_EQ(target, QStringLiteral("https://example.com/help"));

        desktop->desktop->activate(desktop->programPID());
        const auto focused = eventually([&] { return probe.focusedElement(); },
            [&](const std::optional<ElementProbe>& found) { return found && found->isSecure && !probe.hung(); });
        ASSERT_TRUE(focused) << "no focus found";
        EXPECT_EQ(focused->role, QStringLiteral("AXTextField"));
        EXPECT_EQ(focused->label, QStringLiteral("Password"));
    });
}

} // namespace
} // namespace nemi
