// The Create tab's shell and describe step drawn on a private X server,
// light and dark: each step's stepper, the error notice, the describe step
// wide and narrow with a photo, the coming-soon note and the invitation to
// sign in. NEMI_TEST_SHOTS names a folder for its pictures.

#include "cats/CatStudio.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/CatReadyNotifier.h"
#include "ui/design/NemiBackground.h"

#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/livecat/FinishedViewModel.h"
#include "support/overlay/X11Session.h"
#include "support/platform/FakeFilePicker.h"
#include "support/platform/FakeImageLoader.h"
#include "support/platform/RecordingNotifier.h"

#include <QBuffer>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace nemi {
namespace {

CatJob shotJob(const char* stage)
{
    CatJob job;
    job.id = QStringLiteral("j");
    job.name = QStringLiteral("Mochi");
    job.stage = QString::fromUtf8(stage);
    job.stills = {{QStringLiteral("sit"), QStringLiteral("done"), std::nullopt, std::nullopt},
        {QStringLiteral("stand"), QStringLiteral("running"), std::nullopt, std::nullopt},
        {QStringLiteral("walk"), QStringLiteral("failed"), QStringLiteral("The pose came out blurry."), std::nullopt},
        {QStringLiteral("loaf"), QStringLiteral("pending"), std::nullopt, std::nullopt}};
    return job;
}

// A tabby-coloured picture with a face, as a JPEG.
QByteArray photo()
{
    QImage image(900, 700, QImage::Format_RGB32);
    image.fill(QColor(214, 150, 84));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(120, 70, 30));
    for (int stripe = 0; stripe < 9; ++stripe) {
        painter.drawRect(stripe * 100, 0, 36, 700);
    }
    painter.setBrush(QColor(245, 230, 200));
    painter.drawEllipse(QPointF(450, 380), 230, 200);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return *CatStudio::photo(bytes);
}

class CreateTabDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        cats = std::make_unique<test::BuiltInCatSurroundings>();
    }

    std::unique_ptr<test::BuiltInCatSurroundings> cats;
};

TEST_F(CreateTabDesktopTest, EveryStepOfTheShellAndTheDescribeStepInBothSchemes)
{
    struct Shot {
        const char* name;
        bool signedIn;
        std::optional<Catalog> catalog;
        std::optional<CatJob> job;
        std::optional<QString> error;
        std::optional<QString> busy;
        CreateDraft draft;
        int width;
        int height;
    };
    const Catalog closed{.model = {}, .creation = Catalog::Creation{false}};
    const QByteArray jpeg = photo();
    const Shot shots[] = {
        {"describe-empty", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, 900, 760},
        {"describe-filled", true, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Sending your cat to the studio…"),
            {QStringLiteral("Mochi"), QStringLiteral("Ginger tabby with white socks"), jpeg}, 900, 760},
        {"describe-narrow-failed", true, std::nullopt, shotJob("failed"), QStringLiteral("The request timed out."),
            std::nullopt, {QString(), QStringLiteral("Calico with a pink nose"), jpeg}, 500, 1180},
        {"poses-error", true, std::nullopt, shotJob("stills"), QStringLiteral("That name is taken."), std::nullopt, {}, 900,
            700},
        {"watch", true, std::nullopt, shotJob("clips"), std::nullopt, std::nullopt, {}, 900, 700},
        {"coming-soon", true, closed, std::nullopt, std::nullopt, std::nullopt, {}, 900, 560},
        {"sign-in", false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, 900, 560},
    };
    test::RecordingNotifier notifier;
    CatReadyNotifier ready{notifier, [] { return true; }};
    test::FakeFilePicker files;
    test::FakeImageLoader previews;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        cats->design.system.set(scheme);
        for (const Shot& shot : shots) {
            test::FinishedViewModel harness{cats->store, cats->design.timers};
            if (shot.signedIn) {
                harness.tokens.saveToken(QStringLiteral("tok"));
                harness.model.accountChanged();
            }
            harness.studio.setCatalog(shot.catalog);
            harness.studio.setJob(shot.job);
            harness.studio.setError(shot.error);
            harness.studio.setBusy(shot.busy);
            harness.model.createDraft() = shot.draft;
            NemiBackground window(cats->design.context, true);
            auto* tab = new CreateTab(CreateTab::Parts{cats->design.context, harness.model, cats->environment, ready, files, previews});
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(24, 24, 24, 24);
            layout->addWidget(tab);
            window.resize(shot.width, shot.height);
            window.show();
            ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
            test::BuiltInCatSurroundings::keepStill(window,
                QStringLiteral("create-%1-%2.png")
                    .arg(QString::fromUtf8(shot.name),
                        scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
}

TEST_F(CreateTabDesktopTest, AStepTakingOverItsPillsAndAPoseDrawnMidWayAndAtRestInBothSchemes)
{
    test::RecordingNotifier notifier;
    CatReadyNotifier ready{notifier, [] { return true; }};
    test::FakeFilePicker files;
    test::FakeImageLoader previews;
    const QUrl sitPicture(QStringLiteral("https://cdn.example.org/sit.png"));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString schemeName = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        cats->design.system.set(scheme);
        test::FinishedViewModel harness{cats->store, cats->design.timers};
        harness.tokens.saveToken(QStringLiteral("tok"));
        harness.model.accountChanged();
        NemiBackground window(cats->design.context, true);
        auto* tab = new CreateTab(CreateTab::Parts{cats->design.context, harness.model, cats->environment, ready, files, previews});
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(tab);
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        // Mid-way or at rest on the design's timers, which stand still here.
        const auto keep = [&](const char* moment) {
            test::BuiltInCatSurroundings::keepStill(
                window, QStringLiteral("create-motion-%1-%2.png").arg(QString::fromUtf8(moment), schemeName));
        };

        // The poses step takes over from the describe step.
        CatJob job = shotJob("stills");
        job.stills[0].preview = sitPicture;
        harness.studio.setJob(job);
        cats->design.timers.advance(std::chrono::milliseconds(64));
        keep("step-changing");
        cats->design.timers.advance(std::chrono::seconds(1));
        keep("step-changed");

        // A pose is drawn: its tile pops, and its picture fades in.
        job.stills[1].state = QStringLiteral("done");
        harness.studio.setJob(job);
        QImage drawn(240, 240, QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(214, 150, 84));
        painter.drawEllipse(QRectF(40, 60, 160, 140));
        painter.end();
        previews.answer(sitPicture, drawn);
        cats->design.timers.advance(std::chrono::milliseconds(64));
        keep("pose-popping");
        cats->design.timers.advance(std::chrono::seconds(1));
        keep("pose-drawn");
    }
}

} // namespace
} // namespace nemi
