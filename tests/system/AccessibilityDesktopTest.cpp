#include "platform/linux/X11DesktopWindow.h"
#include "system/DesktopTargets.h"
#include "system/SystemAXProbe.h"

#include "support/overlay/AccessibleDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace nemi {
namespace {

using test::eventually;

int argc = 1;
char programName[] = "nemi_system_tests";
char* argv[] = {programName, nullptr};

// The fixture program's windows on a private desktop: a button whose text is
// a label inside it, a focused password field, and a dialog with a default
// button.
class AccessibilityDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto started = test::AccessibleDesktop::start({NEMI_AX_FIXTURE, "{fd}"});
        ASSERT_TRUE(started) << started.error().message.toStdString();
        desktop_ = std::move(*started);
        accessibility_ = desktop_->accessibility;
    }

    void TearDown() override
    {
        accessibility_.reset();
        desktop_.reset();
    }

    void setEnabled(bool on) { desktop_->setEnabled(on); }
    std::int32_t fixturePID() const { return desktop_->programPID(); }

    QCoreApplication app_{argc, argv};
    std::unique_ptr<test::AccessibleDesktop> desktop_;
    std::shared_ptr<AtspiAccessibility> accessibility_;
};

TEST_F(AccessibilityDesktopTest, ProbesAnotherAppsButtonsPasswordFieldAndDialog)
{
    SystemAXProbe probe(accessibility_);
    const GlobalPoint onLabel{60, 40};
    const auto button = eventually([&] { return probe.element(onLabel); },
        [](const std::optional<ElementProbe>& found) { return found && found->role == QStringLiteral("AXButton"); });
    ASSERT_TRUE(button) << "nothing under the label";
    EXPECT_EQ(button->role, QStringLiteral("AXButton"));
    EXPECT_EQ(button->label, QStringLiteral("Send invoice")) << "the label inside names the button";
    EXPECT_EQ(button->ownerPID, fixturePID());
    EXPECT_EQ(button->sheet, std::nullopt) << "a plain window";
    EXPECT_FALSE(probe.hung());
    EXPECT_FALSE(probe.apiDisabled());

    const auto focused = eventually([&] { return probe.focusedElement(); },
        [](const std::optional<ElementProbe>& found) { return found.has_value(); });
    ASSERT_TRUE(focused) << "no focus found";
    EXPECT_EQ(focused->role, QStringLiteral("AXTextField"));
    EXPECT_TRUE(focused->isSecure);
    EXPECT_EQ(focused->label, QStringLiteral("Password"));

    const GlobalPoint onCancel{560, 140};
    const auto inDialog = probe.element(onCancel);
    ASSERT_TRUE(inDialog);
    EXPECT_EQ(inDialog->role, QStringLiteral("AXButton"));
    EXPECT_EQ(inDialog->label, QStringLiteral("Cancel"));
    EXPECT_EQ(inDialog->sheet,
        (SheetInfo{SheetInfo::Kind::dialog, QStringLiteral("Delete"), QStringLiteral("The file will be gone.")}));
    EXPECT_EQ(probe.urlHost(fixturePID()), std::nullopt) << "no web page";

    // Without a desktop there are no icons to act on.
    const DesktopTargets targets = DesktopTargets::live(accessibility_, desktop_->desktop,
        [this] { return desktopWindowOwner(desktop_->display().name().toLocal8Bit()); });
    EXPECT_TRUE(targets.icons().empty());
    EXPECT_EQ(targets.trash(), std::nullopt);
    EXPECT_EQ(targets.closeButton(fixturePID()), std::nullopt);

    // Pressing Cancel closes the dialog.
    const auto cancel = accessibility_->elementAt(onCancel);
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(accessibility_->press(*cancel));
    const auto gone = eventually([&] { return probe.element(onCancel); },
        [](const std::optional<ElementProbe>& found) { return !found.has_value(); });
    EXPECT_EQ(gone, std::nullopt);

    // A stopped app answers nothing, and the probe says so in its time.
    ASSERT_EQ(::kill(fixturePID(), SIGSTOP), 0);
    EXPECT_EQ(probe.element(onLabel), std::nullopt);
    EXPECT_TRUE(probe.hung());
    ASSERT_EQ(::kill(fixturePID(), SIGCONT), 0);

    setEnabled(false);
    EXPECT_EQ(probe.element(onLabel), std::nullopt);
    EXPECT_TRUE(probe.apiDisabled());
}

// A page in a browser whose accessibility reaches us over its own
// connection and announces its whole tree there. The page's controls are big
// enough that points well inside them hold whatever height the browser's
// toolbars take.
TEST(BrowserAccessibilityDesktopTest, ReadsAPagesButtonLinkAndFocusedFieldWithoutHanging)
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

    QCoreApplication app(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // libatspi keeps the pending call of a question the browser let time out
    // over its own connection (about 150 bytes): not ours to free.
    const __lsan::ScopedDisabler libatspiLeaks;
#endif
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
}

} // namespace
} // namespace nemi
