// What the Chats pane's transcript draws, read back from its pixels
// offscreen, and what a click on a link in an answer opens.

#include "core/design/NemiPalette.h"
#include "ui/chat/ChatTextView.h"
#include "ui/chat/ReplyText.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsHeader.h"
#include "ui/home/CodeWell.h"
#include "ui/home/DaySeparator.h"
#include "ui/home/MessageRow.h"

#include "support/design/DesignApplication.h"
#include "core/chat/ChatBlocks.h"
#include "support/design/PixelProbe.h"
#include "support/service/TestEventLoop.h"
#include "ui/home/ChatsPaneHarness.h"

#include <QAccessible>
#include <QClipboard>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::closeTo;
using test::pixelAt;

QImage picture(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Where a widget of the pane lies in the pane.
QRect inPane(QWidget& widget, QWidget& pane)
{
    return QRect(widget.mapTo(&pane, QPoint(0, 0)), widget.size());
}

class ChatsPanePixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(chat.harness.signIn(QStringLiteral("ada@example.org")));
        chat.chats.setCurrentConversationID(QStringLiteral("c1"));
    }

    // A chat of the person's question and one answer, answered by task t1.
    ChatsDetail& answered(const QString& answer, bool streaming = false, const std::vector<QString>& tools = {})
    {
        chat.chats.taskStarted(QStringLiteral("t1"), QStringLiteral("Could you help me with that?"), QStringLiteral("c1"));
        chat.chats.agentMessage(QStringLiteral("t1"), std::nullopt, answer);
        if (!streaming) {
            chat.chats.agentMessage(QStringLiteral("t1"), answer, std::nullopt);
        }
        ChatsDetail& pane = chat.pane();
        pane.show();
        tools_ = tools;
        if (!tools.empty()) {
            // The tools come with the chat as the service keeps it.
            MessageRow* row = answerRow(pane);
            MessageRow::Inputs inputs = row->inputs();
            inputs.message.tools = tools;
            pane.transcript().updateMessage(inputs.message);
        }
        return pane;
    }

    static MessageRow* answerRow(ChatsDetail& pane)
    {
        return pane.transcript().messageRow(ConversationStore::streamingID(QStringLiteral("t1")));
    }

    MessageRow* questionRow(ChatsDetail& pane) const
    {
        for (const auto& message : chat.chats.currentMessageList()) {
            if (message.role == u"user") {
                return pane.transcript().messageRow(message.id);
            }
        }
        return nullptr;
    }

    QColor background() const { return toQColor(NemiPalette::bg, chat.design.context.scheme()); }

    QApplication& app = test::designApplication();
    test::ChatsPaneHarness chat;
    std::vector<QString> tools_;
};

TEST_F(ChatsPanePixelTest, BothKindsOfBubbleLeaveNinetySixPointsFreeOnTheirOpenSide)
{
    ChatsDetail& pane = answered(QString(QStringLiteral("A long answer that wraps over several lines. ")).repeated(12));
    MessageRow* question = questionRow(pane);
    MessageRow* answer = answerRow(pane);
    ASSERT_NE(question, nullptr);
    ASSERT_NE(answer, nullptr);
    const QImage image = picture(pane);
    const QRect asked = inPane(*question, pane);
    const QRect answeredRect = inPane(*answer, pane);
    for (int y = asked.top() + 4; y < asked.bottom() - 4; y += 3) {
        for (int x = asked.left(); x < asked.left() + MessageRow::freeRoom; x += 4) {
            ASSERT_TRUE(closeTo(pixelAt(image, QPoint(x, y)), background(), 2)) << "beside the question at " << x << "," << y;
        }
    }
    for (int y = answeredRect.top() + 4; y < answeredRect.bottom() - 4; y += 3) {
        for (int x = answeredRect.right() - MessageRow::freeRoom + 1; x <= answeredRect.right(); x += 4) {
            ASSERT_TRUE(closeTo(pixelAt(image, QPoint(x, y)), background(), 2)) << "beside the answer at " << x << "," << y;
        }
    }
    EXPECT_GT(inPane(*answer->bubble(), pane).width(), answeredRect.width() / 2) << "the answer wraps wide";
}

// The hue of the pill's own colour at its leading end, where the symbol is not.
int chipHue(NemiChip& chip, QWidget& pane)
{
    const QImage image = picture(pane);
    const QRect at = inPane(chip, pane);
    const QPointF inside = chip.pillRect().topLeft() + QPointF(4, chip.pillRect().height() / 2);
    return pixelAt(image, at.topLeft() + inside.toPoint()).hslHue();
}

TEST_F(ChatsPanePixelTest, ToolChipsRunInTangerineAndEndInMintButTheCatsOwnReactionHasNone)
{
    {
        ChatsDetail& pane = answered(QStringLiteral("Done."), false, {QStringLiteral("pet_react")});
        EXPECT_TRUE(answerRow(pane)->chips().empty());
    }
    chat.detail.reset();
    chat.chats.setCurrentConversationID(QStringLiteral("c2"));
    chat.chats.taskStarted(QStringLiteral("t2"), QStringLiteral("Tidy up"), QStringLiteral("c2"));
    chat.chats.agentMessage(QStringLiteral("t2"), std::nullopt, QStringLiteral("Working on it"));
    ChatsDetail& pane = chat.pane();
    pane.show();
    const QString id = ConversationStore::streamingID(QStringLiteral("t2"));
    ChatMessage message = pane.transcript().messageRow(id)->inputs().message;
    message.tools = {QStringLiteral("open_url"), QStringLiteral("pet_react"), QStringLiteral("list_dir")};
    pane.transcript().updateMessage(message);
    MessageRow* row = pane.transcript().messageRow(id);
    ASSERT_EQ(row->chips().size(), 2U);
    const int tangerine = toQColor(NemiPalette::tangerine, ColorScheme::light).hslHue();
    const int mint = toQColor(NemiPalette::mint, ColorScheme::light).hslHue();
    for (NemiChip* chip : row->chips()) {
        EXPECT_NEAR(chipHue(*chip, pane), tangerine, 20) << chip->title().toStdString();
    }
    message.isStreaming = false;
    pane.transcript().updateMessage(message);
    ASSERT_EQ(row->chips().size(), 2U);
    for (NemiChip* chip : row->chips()) {
        EXPECT_NEAR(chipHue(*chip, pane), mint, 20) << chip->title().toStdString();
        EXPECT_FALSE(chip->title().endsWith(u'…')) << "the done phrase";
    }
}

// A screen reader hears the header as one heading of the title and the
// subtitle, each day separator as a heading, and a message row as a group
// of what it shows; an answer's row copies its text by its own action, in
// place of its copy button, which it leaves out.
TEST_F(ChatsPanePixelTest, ScreenReadersHearHeadingsAndCopyAnAnswerByItsRowsAction)
{
    ChatsDetail& pane = answered(QStringLiteral("The **answer**."));
    auto* header = pane.findChild<ChatsHeader*>();
    ASSERT_NE(header, nullptr);
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(header);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_EQ(heading->text(QAccessible::Name), pane.title().text() + QStringLiteral(", ") + pane.subtitle().text());
    EXPECT_EQ(heading->childCount(), 0);

    const QList<DaySeparator*> days = pane.findChildren<DaySeparator*>();
    ASSERT_FALSE(days.isEmpty());
    QAccessibleInterface* day = QAccessible::queryAccessibleInterface(days.front());
    EXPECT_EQ(day->role(), QAccessible::Heading);
    EXPECT_EQ(day->text(QAccessible::Name), days.front()->accessibleName());
    EXPECT_FALSE(day->text(QAccessible::Name).isEmpty());

    MessageRow* answer = answerRow(pane);
    ASSERT_NE(answer, nullptr);
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(answer);
    ASSERT_NE(row->actionInterface(), nullptr);
    EXPECT_EQ(row->role(), QAccessible::Grouping);
    EXPECT_EQ(row->actionInterface()->actionNames(), QStringList{QStringLiteral("Copy message")});
    for (int index = 0; index < row->childCount(); ++index) {
        EXPECT_NE(row->child(index)->object(), answer->copyButton()) << "the copy button is left out";
        EXPECT_NE(row->child(index)->object(), answer->mark()) << "the mark has no label";
    }
    EXPECT_GT(row->childCount(), 0);
    row->actionInterface()->doAction(QStringLiteral("Copy message"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("The **answer**."));
    EXPECT_EQ(chat.harness.shownToast(), QStringLiteral("Copied."));

    // The person's own message has nothing to copy by action.
    QAccessibleInterface* question = QAccessible::queryAccessibleInterface(questionRow(pane));
    EXPECT_TRUE(question->actionInterface()->actionNames().isEmpty());
}

TEST_F(ChatsPanePixelTest, ACodeWellWithoutLanguageReadsCodeAndALongLineScrollsInsteadOfWrapping)
{
    const QString line = QString(300, u'x');
    ChatsDetail& pane = answered(QStringLiteral("Here:\n```\n") + line + QStringLiteral("\n```"));
    ReplyText* reply = answerRow(pane)->reply();
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->blockCount(), 2U);
    auto* well = qobject_cast<CodeWell*>(reply->blockView(1));
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->label()->text(), QStringLiteral("Code"));
    EXPECT_EQ(well->copyButton()->accessibleName(), QStringLiteral("Copy code"));
    const int oneLine = well->text()->heightForWidth(well->text()->naturalWidth());
    EXPECT_EQ(well->text()->height() - CodeWell::codeBottom, oneLine) << "one line, unwrapped";
    EXPECT_GT(well->text()->width(), well->scroller()->viewport()->width());
    QScrollBar* sideways = well->scroller()->horizontalScrollBar();
    EXPECT_GT(sideways->maximum(), 0) << "the line scrolls";

    // Copying puts the code on the clipboard and says so.
    well->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line);
    EXPECT_EQ(chat.harness.shownToast(), QStringLiteral("Copied."));
}

// A script of 30 KB, with a line longer than a section and lines ending in
// carriage returns, is drawn in sections but reads as one block: one header
// and one Copy on the first, the wells joined edge to edge, and Copy gives
// the whole script byte for byte.
TEST_F(ChatsPanePixelTest, ALongCodeBlockIsOneBlockAndItsCopyGivesAllOfIt)
{
    QString script;
    for (int line = 0; script.size() < 30 * 1024; ++line) {
        script += line == 100 ? QStringLiteral("data = [") + QStringLiteral("1, 2, 3, ").repeated(1200) + QStringLiteral("]\n")
            : line % 7 == 3   ? QStringLiteral("    print(\"line %1\")  # with a note\r\n").arg(line)
                              : QStringLiteral("    total += step(%1)\n").arg(line);
    }
    script.chop(1);
    ChatsDetail& pane = answered(QStringLiteral("Here is the script:\n```python\n") + script + QStringLiteral("\n```\nRun it."));
    ReplyText* reply = answerRow(pane)->reply();
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(spinUntil([&] { return reply->showsAll(); }, 20000));
    std::vector<CodeWell*> wells;
    for (std::size_t index = 0; index < reply->blockCount(); ++index) {
        if (auto* well = qobject_cast<CodeWell*>(reply->blockView(index))) {
            wells.push_back(well);
        }
    }
    ASSERT_GT(wells.size(), 1U) << "the block is drawn in sections";
    for (std::size_t index = 0; index < wells.size(); ++index) {
        EXPECT_EQ(wells[index]->label()->isVisibleTo(reply), index == 0) << "well " << index;
        EXPECT_EQ(wells[index]->copyButton()->isVisibleTo(reply), index == 0) << "well " << index;
        if (index > 0) {
            EXPECT_EQ(wells[index]->geometry().top(), wells[index - 1]->geometry().bottom() + 1) << "well " << index;
        }
    }
    wells.front()->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), script);
    EXPECT_EQ(chat.harness.shownToast(), QStringLiteral("Copied."));
}

// A drag from one section of long prose into the next selects across the
// edge between them, and the copy key gives what it passed over as the
// answer has it.
TEST_F(ChatsPanePixelTest, ADragSelectsAcrossTheEdgeOfTwoSections)
{
    QString answer;
    for (int line = 0; answer.size() < 3 * ChatBlockCutter::sectionLength; ++line) {
        answer += QStringLiteral("Line %1 of a long answer.\n").arg(line);
    }
    answer = answer.trimmed();
    ChatsDetail& pane = answered(answer);
    ReplyText* reply = answerRow(pane)->reply();
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(spinUntil([&] { return reply->showsAll(); }, 20000));
    ASSERT_GT(reply->blockCount(), 1U);
    auto* first = qobject_cast<ChatTextView*>(reply->blockView(0));
    auto* second = qobject_cast<ChatTextView*>(reply->blockView(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // From the start of the first section's last line to the middle of
    // the second's first line.
    const QPointF from(1, first->height() - 4);
    const QPointF to = first->mapFromGlobal(second->mapToGlobal(QPointF(60, 4)));
    const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, first->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(first, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_FALSE(second->selectedText().isEmpty()) << "the selection stops at the edge";
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(first, &copy);
    const QString copied = QGuiApplication::clipboard()->text();
    const QString lastLine = first->text().sliced(first->text().lastIndexOf(u'\n') + 1);
    EXPECT_TRUE(copied.startsWith(lastLine + QStringLiteral("\n"))) << copied.toStdString();
    EXPECT_TRUE(answer.contains(copied)) << copied.toStdString();
    EXPECT_GT(copied.size(), lastLine.size() + 2);
}

TEST_F(ChatsPanePixelTest, TheCaretSitsAfterTheLastParagraphOfProseOnlyWhileItStreams)
{
    ChatsDetail& pane = answered(QStringLiteral("First paragraph.\n\nSecond paragraph"), true);
    ReplyText* reply = answerRow(pane)->reply();
    ASSERT_NE(reply, nullptr);
    ChatTextView* holder = reply->caretHolder();
    ASSERT_NE(holder, nullptr);
    const std::optional<QRectF> caret = holder->caretRect();
    ASSERT_TRUE(caret.has_value());
    EXPECT_GT(caret->top(), holder->heightForWidth(holder->width()) / 2) << "on the last paragraph, not the first";

    // Ending in code: no caret.
    ChatMessage message = answerRow(pane)->inputs().message;
    message.text += QStringLiteral("\n```swift\nlet a = 1\n```");
    pane.transcript().updateMessage(message);
    EXPECT_EQ(answerRow(pane)->reply()->caretHolder(), nullptr);
    auto* well = qobject_cast<CodeWell*>(answerRow(pane)->reply()->blockView(1));
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->label()->text(), QStringLiteral("swift"));

    // Final prose: none either.
    message.text = QStringLiteral("All done.");
    message.isStreaming = false;
    pane.transcript().updateMessage(message);
    EXPECT_EQ(answerRow(pane)->reply()->caretHolder(), nullptr);
}

TEST_F(ChatsPanePixelTest, TheCopyButtonAndTimeShowOnlyWhileTheRowIsHovered)
{
    ChatsDetail& pane = answered(QStringLiteral("Hello there."));
    MessageRow* row = answerRow(pane);
    const QRect button = inPane(*row->copyButton(), pane);
    const QRect time = inPane(*row->time(), pane);
    const auto blank = [&](const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); y += 2) {
            for (int x = area.left(); x <= area.right(); x += 2) {
                if (!closeTo(pixelAt(image, QPoint(x, y)), background(), 2)) {
                    return false;
                }
            }
        }
        return true;
    };
    const QImage before = picture(pane);
    EXPECT_TRUE(blank(before, button)) << "the copy button is unseen";
    EXPECT_TRUE(blank(before, time)) << "the time is unseen";

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(row, &enter);
    const QImage hovered = picture(pane);
    EXPECT_FALSE(blank(hovered, button));
    EXPECT_FALSE(blank(hovered, time));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_TRUE(blank(picture(pane), button));

    // The keyboard on the button shows them too.
    QFocusEvent focused(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(row->copyButton(), &focused);
    EXPECT_TRUE(row->detailsShown());
    EXPECT_FALSE(blank(picture(pane), button));
}

// Records what the desktop was asked to open.
class Opener final : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(ChatsPanePixelTest, OnlyAPersonsClickOnAWebLinkOpensIt)
{
    Opener opener;
    for (const char* scheme : {"https", "http", "mailto", "file", "nemi"}) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opener, "open");
    }
    ChatsDetail& pane = answered(QStringLiteral("[a](file:///etc/passwd) [b](nemi://auth?code=1) [c](https://example.org)"));
    ChatTextView* text = qobject_cast<ChatTextView*>(answerRow(pane)->reply()->blockView(0));
    ASSERT_NE(text, nullptr);
    const int y = text->heightForWidth(text->width()) / 2;
    std::optional<int> linkX;
    for (int x = 0; x < text->naturalWidth() && !linkX; ++x) {
        if (text->linkAt(QPointF(x, y)) == u"https://example.org") {
            linkX = x + 2;
        }
    }
    ASSERT_TRUE(linkX.has_value()) << "c is a link";
    // Everywhere else on the line, a and b included, a click opens nothing.
    for (int x = 1; x < *linkX - 4; x += 3) {
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, y));
    }
    EXPECT_TRUE(opener.opened.empty());

    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(*linkX, y));
    EXPECT_TRUE(opener.opened.empty()) << "not on the press";
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(*linkX, y));
    EXPECT_EQ(opener.opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.org"))});

    // A selection dragged across it opens nothing.
    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(*linkX, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, y), text->mapToGlobal(QPointF(2, y)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(text, &move);
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(*linkX, y));
    EXPECT_EQ(opener.opened.size(), 1U);
    for (const char* scheme : {"https", "http", "mailto", "file", "nemi"}) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}

TEST_F(ChatsPanePixelTest, ALongTranscriptMakesOnlyTheRowsInViewAndAPieceMeasuresOnlyItsRow)
{
    for (int task = 0; task < 200; ++task) {
        const QString id = QStringLiteral("T%1").arg(task);
        chat.chats.taskStarted(id, QStringLiteral("Question %1").arg(task), QStringLiteral("c1"));
        chat.chats.agentMessage(id, QStringLiteral("Answer %1 with **bold** words.").arg(task), std::nullopt);
    }
    chat.chats.taskStarted(QStringLiteral("now"), QStringLiteral("And now?"), QStringLiteral("c1"));
    chat.chats.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("Here "));
    ChatsDetail& pane = chat.pane();
    pane.show();
    ChatTranscriptView& transcript = pane.transcript();
    EXPECT_LT(transcript.madeRows(), 30U) << "of " << transcript.rowCount();
    EXPECT_TRUE(transcript.atBottom());
    transcript.takeMeasured();
    chat.chats.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("it comes."));
    EXPECT_EQ(transcript.takeMeasured(), 1);
    EXPECT_TRUE(transcript.atBottom());
    MessageRow* last = transcript.messageRow(ConversationStore::streamingID(QStringLiteral("now")));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->reply()->text(), QStringLiteral("Here it comes."));
    EXPECT_LE(last->geometry().bottom(), transcript.viewport()->height());
}

} // namespace
} // namespace nemi

#include "ChatsPanePixelTest.moc"
