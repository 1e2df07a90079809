#pragma once

#include "ui/account/SignInView.h"

#include "support/app/ModelHarness.h"
#include "support/design/TestDesign.h"
#include "support/overlay/X11Session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

namespace nemi::test {

// The sign-in screens on a private X server over the real account service,
// which talks to a stand-in service with scripted replies and opens its
// Google page in a browser that only records it; the model over recording
// neighbours; the design on a manual clock with recorded haptics.
class SignInFixture : public X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        // After the application: the harness would make one of its own.
        h = std::make_unique<ModelHarness>();
    }

    // Builds the model; a test that changes the service's address does so first.
    AppModel& model()
    {
        if (!h->model) {
            h->make();
        }
        return *h->model;
    }

    static QString q(const char* text) { return QString::fromUtf8(text); }

    void scriptLogIn(int status, const QByteArray& body, int delayMs = 0)
    {
        h->service.script(q("POST"), q("/v1/auth/login"), {status, body, "application/json", delayMs});
    }
    void scriptSignUp(int status, const QByteArray& body)
    {
        h->service.script(q("POST"), q("/v1/auth/signup"), {status, body});
    }
    void scriptProfile(const char* email)
    {
        const QJsonObject user{{q("id"), q("u1")}, {q("email"), q(email)}};
        h->service.script(q("GET"), q("/v1/me"),
            {200, QJsonDocument(QJsonObject{{q("user"), user}}).toJson(QJsonDocument::Compact)});
    }
    static QByteArray signInReply() { return R"({"token":"tok-new","user":{"id":"u1"}})"; }

    // The requests to a path the stand-in service received.
    std::vector<StandInService::Request> requestsTo(const char* path) const
    {
        std::vector<StandInService::Request> found;
        for (const auto& request : h->service.requests()) {
            if (request.path == q(path)) {
                found.push_back(request);
            }
        }
        return found;
    }

    // Shows the widget as an active window, so that it can take the keyboard.
    void showActive(QWidget& window)
    {
        window.show();
        ASSERT_TRUE(processEventsUntil([&] { return window.isVisible() && window.windowHandle()->isExposed(); }));
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &window; }));
    }

    // Runs what is due on the design's clock now (a refocus waits for no time).
    void settle(std::chrono::milliseconds by = std::chrono::milliseconds(0)) { design.timers.advance(by); }
    // Lets every motion on the design's clock run to its end.
    void finishMotions() { design.timers.advance(std::chrono::seconds(2)); }

    // The window as it shows once its layouts have caught up.
    static QImage picture(QWidget& window)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return window.grab().toImage();
    }

    // Keeps a picture under $NEMI_SCREENSHOTS, when that is set.
    static void keepScreenshot(const QImage& picture, const QString& name)
    {
        const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
    }

    TestDesign design;
    std::unique_ptr<ModelHarness> h;
};

} // namespace nemi::test
