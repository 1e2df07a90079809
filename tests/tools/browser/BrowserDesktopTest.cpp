#include "tools/browser/BrowserControl.h"
#include "tools/browser/BrowserTool.h"

#include "platform/linux/AppIdAliases.h"
#include "platform/linux/X11SecureInput.h"
#include "platform/linux/X11SyntheticEvents.h"

#include "support/TestText.h"
#include "support/overlay/AccessibleDesktop.h"
#include "support/overlay/ForeignWindows.h"
#include "support/platform/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace nemi {
namespace {

using test::eventually;

int argc = 1;
char programName[] = "nemi_browser_tests";
char* argv[] = {programName, nullptr};

using nemi::test::q;

// The private screen as the test process sees it: it shows no windows of
// its own, so it never holds the keyboard (the desktop reader, made for a
// process without Qt's windows, cannot tell and would say it might).
class WindowlessDesktop : public DesktopInspection {
public:
    explicit WindowlessDesktop(std::shared_ptr<DesktopInspection> desktop)
        : desktop_(std::move(desktop))
    {
    }
    std::vector<DisplayInfo> displays() override { return desktop_->displays(); }
    std::vector<WindowDescription> windows() override { return desktop_->windows(); }
    std::int32_t ownPID() const override { return desktop_->ownPID(); }
    std::set<std::int64_t> ownClickableWindows() override { return {}; }
    bool ownAppHoldsKeyboardFocus() override { return false; }
    std::optional<std::int32_t> frontmostPID() override { return desktop_->frontmostPID(); }
    std::optional<QString> appID(std::int32_t pid) override { return desktop_->appID(pid); }
    std::optional<QString> appName(std::int32_t pid) override { return desktop_->appName(pid); }
    std::optional<QString> appName(const QString& appID) override { return desktop_->appName(appID); }
    void activate(std::int32_t pid) override { desktop_->activate(pid); }

private:
    std::shared_ptr<DesktopInspection> desktop_;
};

// The fixture program shows a video page, registered as Firefox through the
// app id seam (no browser can be scripted reliably here), on a private X
// screen without a window manager; keys go through XTest.
class BrowserDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logDir_.isValid());
        auto started = test::AccessibleDesktop::start({NEMI_AX_FIXTURE, "{fd}", logPath().toStdString()});
        ASSERT_TRUE(started) << started.error().message.toStdString();
        desktop_ = std::move(*started);
        const QByteArray display = desktop_->display().name().toLocal8Bit();
        events_ = X11SyntheticEvents::open(display);
        ASSERT_NE(events_, nullptr);
        secureInput_ = X11SecureInput::open(display);
        ASSERT_NE(secureInput_, nullptr);

        BrowserControl::Surroundings around;
        around.accessibility = desktop_->accessibility;
        around.desktop = std::make_shared<SystemDesktop>(std::make_shared<WindowlessDesktop>(desktop_->desktop));
        around.events = events_;
        around.secureInput = secureInput_;
        around.defaultBrowser = [] { return std::optional<QString>(); };
        around.accessibilityAllowed = [] { return true; };
        around.appID = [](QStringView id) {
            return id.contains(u"ax-fixture", Qt::CaseInsensitive) ? q("org.mozilla.firefox")
                                                                   : AppIdAliases::canonical(id);
        };
        control_.emplace(around);
    }

    void TearDown() override
    {
        control_.reset();
        desktop_.reset();
    }

    QString logPath() const { return logDir_.filePath(QStringLiteral("page.log")); }
    QStringList logged() const
    {
        QFile log(logPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }
    bool logs(const QString& line) const
    {
        return eventually([&] { return logged(); }, [&](const QStringList& lines) { return lines.contains(line); })
            .contains(line);
    }

    QCoreApplication app_{argc, argv};
    QTemporaryDir logDir_;
    std::unique_ptr<test::AccessibleDesktop> desktop_;
    std::shared_ptr<X11SyntheticEvents> events_;
    std::shared_ptr<X11SecureInput> secureInput_;
    std::optional<BrowserControl> control_;
    CancelToken cancel_;
};

TEST_F(BrowserDesktopTest, ReadsPressesAndTypesIntoThePageOnlyWhenItIsInFront)
{
    BrowserControl& control = *control_;
    const auto browser = eventually([&] { return control.runningBrowser(); },
        [](const std::optional<BrowserControl::Running>& found) { return found.has_value(); });
    ASSERT_EQ(browser, (BrowserControl::Running{q("org.mozilla.firefox"), desktop_->programPID()}));

    const ToolReply read = eventually([&] { return control.readPage(); },
        [](const ToolReply& reply) { return reply.output.contains(u"Play video"); });
    EXPECT_EQ(read.code, ToolOutcome::ok);
    EXPECT_TRUE(read.output.split(u'\n').contains(q("Settings"))) << read.output.toStdString();

    BrowserTool tool(control, [](const std::optional<QString>&) { return ToolReply::failed(q("Not here.")); });
    EXPECT_EQ(tool.run({{q("action"), JSONValue(q("click"))}, {q("label"), JSONValue(q("play video"))}}, cancel_),
        ToolReply::ok(q("Clicked play video.")));
    EXPECT_TRUE(logs(q("pressed Play video")));

    // The password field has the keyboard.
    const ToolReply secret = eventually([&] { return control.type(q("hunter2"), cancel_); },
        [](const ToolReply& reply) { return reply.code == ToolOutcome::secureField; });
    EXPECT_EQ(secret.code, ToolOutcome::secureField) << secret.output.toStdString();

    // Tab to the search field, then an xterm takes the front.
    EXPECT_EQ(control.pressKey(q("tab"), cancel_), ToolReply::ok(q("Pressed tab.")));
    auto xterm = test::ChildProcess::start({"xterm", "-display", desktop_->display().name().toStdString(), "-geometry",
        "80x24+0+0"});
    ASSERT_TRUE(xterm) << xterm.error().message.toStdString();
    const auto xtermShown = eventually([&] { return desktop_->desktop->windows(); },
        [&](const std::vector<WindowDescription>& windows) {
            return windows.size() >= 2 && windows.front().pid != desktop_->programPID();
        });
    ASSERT_GE(xtermShown.size(), 2u) << "the xterm did not show";
    ASSERT_TRUE(xtermShown.front().number);
    // There is no window manager: the xterm is given the keyboard directly.
    test::ForeignWindows x(desktop_->display().name().toLocal8Bit());
    const auto xtermWindow = static_cast<Window>(*xtermShown.front().number);
    XRaiseWindow(x.display(), xtermWindow);
    XSetInputFocus(x.display(), xtermWindow, RevertToParent, CurrentTime);
    XSync(x.display(), False);
    ASSERT_NE(desktop_->desktop->frontmostPID(), desktop_->programPID()) << "the xterm is not in front";

    EXPECT_EQ(control.type(q("cats"), cancel_), ToolReply::ok(q("Typed.")));
    EXPECT_EQ(desktop_->desktop->frontmostPID(), desktop_->programPID());
    EXPECT_TRUE(logs(q("search: cats"))) << logged().join(u", ").toStdString();
}

} // namespace
} // namespace nemi
