// The describe step over the model's recording neighbours and a fake
// studio: when it may start and what it sends, its keys, and a photo taken
// in from a drop or the open dialog, read on another thread.

#include "cats/CatStudio.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/PhotoIntake.h"
#include "ui/cats/create/PhotoWell.h"
#include "ui/account/NemiDisabled.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiFocusBinding.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiText.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/livecat/FinishedViewModel.h"
#include "support/livecat/LiveCatHarness.h"
#include "support/platform/FakeFilePicker.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace nemi {
namespace {

QByteArray picture(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class DescribeViewTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    std::unique_ptr<DescribeView> view(DescribeView::Elsewhere elsewhere = {})
    {
        auto made = std::make_unique<DescribeView>(DescribeView::Parts{
            .design = design.context,
            .model = harness.model,
            .files = files,
            .elsewhere = elsewhere ? std::move(elsewhere) : live.environment->elsewhere,
        });
        made->resize(900, 640);
        made->show();
        return made;
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return out.fileName();
    }

    static std::unique_ptr<QMimeData> dropOf(const QString& format, const QByteArray& bytes)
    {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(format, bytes);
        return mime;
    }
    static std::unique_ptr<QMimeData> dropOf(const QUrl& url)
    {
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls({url});
        return mime;
    }

    // Waits for every photo being taken in.
    static bool settled(const DescribeView& shown)
    {
        return QTest::qWaitFor([&] { return shown.takingPhotos() == 0; }, 10000);
    }

    static const QString notAPhoto;

    test::LiveCatHarness live;
    test::TestDesign design;
    test::FinishedViewModel harness{*live.store, design.timers};
    test::FakeFilePicker files;
    QTemporaryDir dir;
};

const QString DescribeViewTest::notAPhoto = QStringLiteral("That didn't look like a photo. Try a JPEG or PNG.");

TEST_F(DescribeViewTest, ItStartsWithADescriptionOrAPhotoAndSendsTheNameTrimmedAndTheDescriptionAsTyped)
{
    struct Case {
        const char* what;
        QString name;
        QString description;
        bool photo;
        bool can;
        QString sentName;
    };
    const Case cases[] = {
        {"spaces and tabs only", QStringLiteral("Mochi"), QStringLiteral("  \t "), false, false, {}},
        {"line breaks count as text", QStringLiteral("Mochi"), QStringLiteral("\n\n"), false, true, QStringLiteral("Mochi")},
        {"a photo and no words", QString(), QString(), true, true, QStringLiteral("New cat")},
        {"a blank name", QStringLiteral("  "), QStringLiteral(" grey, green eyes "), false, true, QStringLiteral("New cat")},
        {"a name with spaces around", QStringLiteral(" Mochi\t"), QStringLiteral("grey"), false, true,
            QStringLiteral("Mochi")},
    };
    const QByteArray jpeg = *CatStudio::photo(picture(64, 48, "PNG"));
    for (const Case& c : cases) {
        harness.model.createDraft() = CreateDraft{c.name, c.description, c.photo ? std::optional(jpeg) : std::nullopt};
        auto shown = view();
        EXPECT_EQ(shown->canStart(), c.can) << c.what;
        EXPECT_EQ(shown->startGate().isHeld(), !c.can) << c.what;
        EXPECT_EQ(shown->startGate().reasonLine().isVisible(), !c.can) << c.what;
        EXPECT_EQ(shown->startGate().reasonLine().text(), QStringLiteral("Add a description or a photo to continue."));
        const std::size_t before = harness.studio.starts.size();
        QTest::mouseClick(&shown->startButton(), Qt::LeftButton, {}, shown->startButton().hitRect().center());
        ASSERT_EQ(harness.studio.starts.size(), before + (c.can ? 1 : 0)) << c.what;
        if (c.can) {
            const auto& sent = harness.studio.starts.back();
            EXPECT_EQ(sent.name, c.sentName) << c.what;
            EXPECT_EQ(sent.description, c.description) << c.what << ": untrimmed";
            EXPECT_EQ(sent.photo.has_value(), c.photo) << c.what;
        }
    }
}

TEST_F(DescribeViewTest, WhileTheStudioIsBusyItsSentenceStandsBesideTheLoadingButtonAndTheFieldsStayUsable)
{
    harness.model.createDraft().description = QStringLiteral("grey");
    auto shown = view();
    EXPECT_FALSE(shown->busyText().isVisible());
    harness.studio.setBusy(QStringLiteral("Sending your cat to the studio…"));
    EXPECT_TRUE(shown->busyText().isVisible());
    EXPECT_EQ(shown->busyText().text(), QStringLiteral("Sending your cat to the studio…"));
    QCoreApplication::processEvents();
    EXPECT_GE(shown->busyText().width(), shown->busyText().sizeHint().width()) << "the whole sentence shows";
    EXPECT_LT(shown->busyText().geometry().right(), shown->startGate().geometry().left()) << "left of the button";
    EXPECT_TRUE(shown->startButton().isLoading());
    EXPECT_FALSE(shown->startButton().isEnabled());
    shown->nameField().setText(QStringLiteral("Pip"));
    EXPECT_EQ(harness.model.createDraft().name, QStringLiteral("Pip"));
    harness.studio.setBusy(std::nullopt);
    EXPECT_TRUE(shown->startButton().isEnabled());
    EXPECT_FALSE(shown->busyText().isVisible());
}

TEST_F(DescribeViewTest, ReturnMovesFromTheNameToTheDescriptionWhereItStartsAndShiftOrAltReturnAddsALine)
{
    auto shown = view();
    QWidget* name = shown->nameField().editor();
    auto* description = qobject_cast<QPlainTextEdit*>(shown->descriptionField().editor());
    ASSERT_NE(description, nullptr);

    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Mochi"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(shown->descriptionField().focusBinding().value()) << "on to the description";
    EXPECT_TRUE(harness.studio.starts.empty()) << "and nothing more";

    QTest::keyClick(description, Qt::Key_Return);
    EXPECT_TRUE(harness.studio.starts.empty()) << "nothing to start from yet";
    QTest::keyClicks(description, QStringLiteral("grey"));
    QTest::keyClick(description, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(description, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClicks(description, QStringLiteral("socks"));
    EXPECT_EQ(shown->descriptionField().text(), QStringLiteral("grey\n\nsocks"));
    EXPECT_TRUE(harness.studio.starts.empty());

    QTest::keyClick(description, Qt::Key_Return);
    ASSERT_EQ(harness.studio.starts.size(), 1u);
    EXPECT_EQ(harness.studio.starts[0].name, QStringLiteral("Mochi"));
    EXPECT_EQ(harness.studio.starts[0].description, QStringLiteral("grey\n\nsocks"));

    harness.studio.setBusy(QStringLiteral("Sending your cat to the studio…"));
    QTest::keyClick(description, Qt::Key_Return);
    EXPECT_EQ(harness.studio.starts.size(), 1u) << "not while a start runs";
}

TEST_F(DescribeViewTest, AnIdeaReplacesTheDescriptionAndTheDraftComesBackWhenTheStepShowsAgain)
{
    auto shown = view();
    shown->descriptionField().setText(QStringLiteral("something typed"));
    ASSERT_EQ(shown->ideaChips().size(), 5u);
    shown->ideaChips()[2]->click();
    EXPECT_EQ(shown->descriptionField().text(), QStringLiteral("Sleek black cat, green eyes"));
    EXPECT_TRUE(shown->descriptionField().focusBinding().value());
    shown->nameField().setText(QStringLiteral("Noir"));
    shown->drop(*dropOf(QStringLiteral("image/png"), picture(640, 480, "PNG")));
    ASSERT_TRUE(settled(*shown));
    shown.reset();

    auto again = view();
    EXPECT_EQ(again->nameField().text(), QStringLiteral("Noir"));
    EXPECT_EQ(again->descriptionField().text(), QStringLiteral("Sleek black cat, green eyes"));
    EXPECT_EQ(again->photoWell().photo().size(), QSize(640, 480)) << "kept at its size";
    EXPECT_FALSE(again->nameField().focusBinding().value()) << "no field focused";
    EXPECT_FALSE(again->descriptionField().focusBinding().value());

    again->photoWell().removeButton().click();
    EXPECT_FALSE(harness.model.createDraft().photoData);
    EXPECT_TRUE(again->photoWell().photo().isNull());
    EXPECT_EQ(again->photoWell().button().accessibleName(), QStringLiteral("Add a photo of your cat"));
}

TEST_F(DescribeViewTest, AWellDropTakesPictureBytesFirstThenALocalFileAndAnythingElseEndsInTheToast)
{
    const QString big = file(QStringLiteral("big.jpg"), picture(3000, 2000, "JPEG"));
    const QString text = file(QStringLiteral("notes.txt"), "just words");
    const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.jpg"));
    {
        QFile out(huge);
        out.open(QIODevice::WriteOnly);
        out.write(picture(40, 30, "JPEG"));
        out.resize(60LL * 1024 * 1024);
    }
    auto shown = view();

    // Bytes and a file both given: the bytes win.
    auto both = dropOf(QStringLiteral("image/png"), picture(300, 200, "PNG"));
    both->setUrls({QUrl::fromLocalFile(big)});
    EXPECT_TRUE(shown->drop(*both));
    ASSERT_TRUE(settled(*shown));
    EXPECT_EQ(shown->photoWell().photo().size(), QSize(300, 200));

    EXPECT_TRUE(shown->drop(*dropOf(QUrl::fromLocalFile(big))));
    ASSERT_TRUE(settled(*shown));
    const QImage sent = QImage::fromData(*harness.model.createDraft().photoData, "JPEG");
    EXPECT_EQ(sent.size(), QSize(1024, 683)) << "the draft holds the studio's JPEG";
    EXPECT_EQ(shown->photoWell().button().accessibleName(), QStringLiteral("Change the photo"));

    struct Refused {
        const char* what;
        std::unique_ptr<QMimeData> mime;
    };
    Refused refused[] = {
        {"a text file", dropOf(QUrl::fromLocalFile(text))},
        {"a FIFO", dropOf(QUrl::fromLocalFile(fifo))},
        {"a file over 50 MB", dropOf(QUrl::fromLocalFile(huge))},
        {"a folder", dropOf(QUrl::fromLocalFile(dir.path()))},
        {"a web address, never fetched", dropOf(QUrl(QStringLiteral("https://example.com/cat.jpg")))},
        {"damaged picture bytes", dropOf(QStringLiteral("image/jpeg"), picture(40, 30, "JPEG").left(60))},
    };
    for (Refused& r : refused) {
        harness.center.dismiss(std::nullopt);
        ASSERT_EQ(harness.shown(), QString());
        EXPECT_TRUE(shown->drop(*r.mime)) << r.what;
        ASSERT_TRUE(settled(*shown)) << r.what;
        EXPECT_EQ(harness.shown(), notAPhoto) << r.what;
        EXPECT_EQ(shown->photoWell().photo().size(), QSize(1024, 683)) << r.what << ": the earlier photo stays";
    }
    EXPECT_FALSE(shown->drop(QMimeData())) << "a drop without items is refused";
}

TEST_F(DescribeViewTest, ReadingRunsOffTheGuiThreadWithASpinnerAndTheLastToFinishDecides)
{
    QThreadPool pool;
    // A chore waits until the test lets it go, so the order they end in is the test's.
    std::vector<std::function<void()>> chores;
    auto shown = view([&](std::function<void()> chore) { chores.push_back(std::move(chore)); });
    shown->drop(*dropOf(QStringLiteral("image/png"), picture(100, 100, "PNG")));
    shown->drop(*dropOf(QStringLiteral("image/png"), picture(200, 100, "PNG")));
    EXPECT_EQ(shown->takingPhotos(), 2);
    EXPECT_TRUE(shown->photoWell().spinner().isVisible());
    ASSERT_EQ(chores.size(), 2u);

    pool.start(std::move(chores[1]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->takingPhotos() == 1; }, 10000));
    EXPECT_TRUE(shown->photoWell().spinner().isVisible()) << "one still coming";
    pool.start(std::move(chores[0]));
    ASSERT_TRUE(settled(*shown));
    EXPECT_FALSE(shown->photoWell().spinner().isVisible());
    EXPECT_EQ(shown->photoWell().photo().size(), QSize(100, 100)) << "the first dropped, finished last";
}

TEST_F(DescribeViewTest, TheOpenDialogsFileIsTakenInAndCancellingChangesNothing)
{
    auto shown = view();
    shown->photoWell().button().click();
    ASSERT_EQ(files.open.size(), 1u);
    EXPECT_EQ(files.overs.front(), shown.get());
    files.answer(file(QStringLiteral("cat.png"), picture(640, 480, "PNG")));
    ASSERT_TRUE(settled(*shown));
    EXPECT_EQ(shown->photoWell().photo().size(), QSize(640, 480));

    shown->choosePhoto();
    files.answer(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(harness.shown(), QString()) << "cancelled: nothing said";
    EXPECT_EQ(shown->photoWell().photo().size(), QSize(640, 480));

    shown->choosePhoto();
    files.answer(file(QStringLiteral("broken.jpg"), QByteArray("\xff\xd8\xff\xe0 not really", 16)));
    ASSERT_TRUE(settled(*shown));
    EXPECT_EQ(harness.shown(), notAPhoto);
    EXPECT_EQ(shown->photoWell().photo().size(), QSize(640, 480));

    // A dialog answered after the step went is ignored.
    shown->choosePhoto();
    shown.reset();
    files.answer(file(QStringLiteral("late.png"), picture(20, 20, "PNG")));
    QCoreApplication::processEvents();
}

TEST_F(DescribeViewTest, TheFormSitsSideBySideWhereItFitsAndStacksWhereItDoesNot)
{
    auto shown = view();
    EXPECT_TRUE(shown->isSideBySide());
    shown->resize(460, 900);
    EXPECT_FALSE(shown->isSideBySide());
}

} // namespace
} // namespace nemi
