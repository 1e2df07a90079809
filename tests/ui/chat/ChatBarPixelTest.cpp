// What the chat bar draws, read back from its pixels offscreen.

#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBlocks.h"
#include "core/design/NemiChipStyle.h"
#include "core/design/NemiPillStyle.h"
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/chat/ChatTextView.h"
#include "ui/chat/FittingScroll.h"
#include "ui/chat/ReplyText.h"
#include "ui/chat/RowView.h"
#include "ui/chat/TranscriptView.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "ui/chat/ChatBarHarness.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace nemi {
namespace {

using test::closeTo;
using test::pixelAt;

QImage picture(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Runs the event loop until the reply shows the whole of its text: a long
// one is shown in steps, as many as the machine's speed makes them.
void showWhole(ReplyText& reply)
{
    QElapsedTimer waited;
    waited.start();
    while (!reply.showsAll() && !waited.hasExpired(60000)) {
        QCoreApplication::processEvents();
    }
}

class ChatBarPixelTest : public ::testing::Test {
protected:
    // Composited: the panel is translucent where nothing is drawn.
    ChatBarSurface& openSurface()
    {
        chat.compositor.setRunning(true);
        chat.bar().show(std::nullopt);
        chat.advance(1s);
        return chat.bar().view()->surface();
    }

    QApplication& app = test::designApplication();
    test::ChatBarHarness chat;
};

TEST_F(ChatBarPixelTest, AnIdleBarStandsAloneFortyEightPointsHighAndOnlyItTakesClicks)
{
    ChatBarSurface& surface = openSurface();
    EXPECT_EQ(surface.contentHeight(), 48);
    EXPECT_FALSE(surface.cardRect());
    EXPECT_EQ(surface.notice(), nullptr);
    const QRect bar = surface.barRect();
    EXPECT_EQ(bar, QRect(48, surface.height() - 48 - 48, 360, 48));
    EXPECT_EQ(chat.bar().panel()->size(), QSize(456, 144));

    // The window as a whole: the surface fills it.
    const QImage image = picture(*chat.bar().panel());
    // Beside the bar only the faint edge of its shadow; the glass lets a
    // little of the desktop through.
    EXPECT_LT(qAlpha(image.pixel(bar.left() + 60, bar.top() - 4)), 16) << "nothing above the bar";
    EXPECT_LT(qAlpha(image.pixel(20, bar.center().y())), 16) << "the clear margin";
    EXPECT_GT(qAlpha(image.pixel(bar.left() + 30, bar.center().y())), 150) << "the bar's glass";

    // Clicks reach the bar only: the margin lets them through.
    const auto input = chat.shaper.input.find(chat.bar().panel()->winId());
    ASSERT_NE(input, chat.shaper.input.end());
    ASSERT_TRUE(input->second);
    EXPECT_EQ(input->second->boundingRect(), bar);
    EXPECT_FALSE(input->second->contains(QPoint(20, bar.center().y())));
    EXPECT_FALSE(chat.shaper.visible.at(chat.bar().panel()->winId()).has_value()) << "composited: whole";

    // Without a compositor clear pixels would show black: the window is cut
    // to what it draws.
    chat.compositor.setRunning(false);
    const auto cut = chat.shaper.visible.at(chat.bar().panel()->winId());
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->boundingRect(), bar);
}

TEST_F(ChatBarPixelTest, WhileItWorksTheEmptyBarSaysSoBesideItsStopButtonNotAboveIt)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    ChatBarSurface& surface = openSurface();
    chat.harness.model->agentChanged(AnimationName::working);
    chat.advance(500ms);
    ASSERT_EQ(surface.field().placeholder(), QStringLiteral("Working on it. Stop me first."));
    const QRect field = surface.field().geometry();
    const QRect stop = surface.trailing().geometry().marginsRemoved(surface.trailing().overdrawMargins());
    EXPECT_LT(std::abs(field.center().y() - stop.center().y()), 4) << "beside, not below";

    // What the person types grows upwards from the button, which stays by
    // its last line.
    chat.harness.model->agentChanged(std::nullopt);
    surface.field().setText(QStringLiteral("a first line of words\nand a second\nand a third"));
    chat.advance(500ms);
    const QRect typed = surface.field().geometry();
    const QRect send = surface.trailing().geometry().marginsRemoved(surface.trailing().overdrawMargins());
    EXPECT_GT(surface.barRect().height(), 80) << "three lines";
    EXPECT_LT(std::abs(typed.bottom() - send.bottom()), 8);
}

TEST_F(ChatBarPixelTest, EachStepStatusHasItsChipColour)
{
    ChatBarSurface& surface = openSurface();
    ChatBarSnapshot snapshot = surface.snapshot();
    snapshot.activity = ChatBarActivity::working;
    using Status = ChatToolChip::Status;
    snapshot.chips = {{0, QStringLiteral("macwindow"), QStringLiteral("Opening Files…"), Status::running},
        {1, QStringLiteral("folder.fill"), QStringLiteral("Moved a.txt"), Status::done},
        {2, QStringLiteral("trash.fill"), QStringLiteral("Skipped: moving b.txt"), Status::skipped}};
    surface.setSnapshot(snapshot);
    ASSERT_EQ(surface.chips().size(), 3U);
    // Once the card that brought them has come in.
    chat.advance(1s);
    const std::vector<NemiChipStyle> styles{NemiChipStyle::soft(NemiAccent::tangerine),
        NemiChipStyle::accent(NemiAccent::mint), NemiChipStyle::outline()};
    QImage image = picture(surface);
    std::vector<QColor> seen;
    for (std::size_t index = 0; index < 3; ++index) {
        NemiChip& chip = *surface.chips()[index];
        EXPECT_EQ(chip.chipStyle(), styles[index]) << index;
        const QRectF pill = chip.pillRect().translated(chip.mapTo(&surface, QPoint(0, 0)));
        seen.push_back(pixelAt(image, QPointF(pill.left() + 5, pill.center().y())));
    }
    const QColor paper = toQColor(NemiPalette::bgElevated, chat.design.context.scheme());
    EXPECT_TRUE(closeTo(seen[2], paper, 6)) << "an outlined chip shows the card's paper: " << seen[2];
    EXPECT_TRUE(closeTo(seen[1], toQColor(*chipLook(styles[1]).fill, chat.design.context.scheme()), 6)) << seen[1];
    EXPECT_FALSE(closeTo(seen[0], seen[1], 20));
    EXPECT_FALSE(closeTo(seen[0], paper, 6)) << "a running step's chip is washed in its accent";

    // A failed step's chip takes the warning tone.
    snapshot.chips = {{0, QStringLiteral("macwindow"), QStringLiteral("Didn't finish: opening Files"), Status::failed}};
    surface.setSnapshot(snapshot);
    ASSERT_EQ(surface.chips().size(), 1U);
    EXPECT_EQ(surface.chips()[0]->chipStyle(), NemiChipStyle::tone(NemiTone::warning));
}

TEST_F(ChatBarPixelTest, TheSendButtonIsPrimaryOnlyWithSomethingToSend)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    ChatBarSurface& surface = openSurface();
    const auto centre = [&] {
        NemiPillButton& send = surface.trailing();
        const QImage image = picture(surface);
        const QRectF pill = send.visualRect().translated(send.mapTo(&surface, QPoint(0, 0)));
        return pixelAt(image, QPointF(pill.left() + 4, pill.center().y()));
    };
    EXPECT_EQ(surface.trailing().accessibleName(), QStringLiteral("Send"));
    EXPECT_EQ(surface.trailing().pillStyle().role, NemiPillRole::secondary);
    EXPECT_FALSE(surface.trailing().isEnabled());
    const QColor empty = centre();

    chat.bar().state().setDraft(QStringLiteral(" \n "));
    EXPECT_FALSE(surface.trailing().isEnabled()) << "blank is nothing to send";
    chat.bar().state().setDraft(QStringLiteral("hi"));
    EXPECT_EQ(surface.trailing().pillStyle().role, NemiPillRole::primary);
    EXPECT_TRUE(surface.trailing().isEnabled());
    // Once it has settled into its new look.
    chat.advance(1s);
    const QColor ready = centre();
    EXPECT_FALSE(closeTo(empty, ready, 30)) << empty << " " << ready;
    EXPECT_GT(ready.hsvSaturation(), empty.hsvSaturation()) << "the primary pill is the coloured one";

    // Busy: the stop button takes its place.
    chat.harness.model->agentChanged(AnimationName::thinking);
    EXPECT_EQ(surface.trailing().accessibleName(), QStringLiteral("Stop"));
    surface.trailing().click();
    EXPECT_EQ(chat.harness.session.cancels, 1);
    EXPECT_FALSE(chat.harness.desktopCat.paused);
    EXPECT_EQ(chat.harness.desktopCat.strikesEnded, std::vector<StrikeOutcome>{StrikeOutcome::cancelled});
}

TEST_F(ChatBarPixelTest, TheCaretFollowsTheLastProseBlockAndNeverCode)
{
    ReplyText reply(chat.design.context);
    reply.resize(300, 10);
    reply.setText(QStringLiteral("Here you go:\n```\nls ~\n```\nThat lists it"), true);
    ASSERT_EQ(reply.blockCount(), 3U);
    ASSERT_NE(reply.caretHolder(), nullptr);
    EXPECT_EQ(reply.caretHolder(), reply.blockView(2));
    reply.resize(300, reply.heightForWidth(300));
    const std::optional<QRectF> caret = reply.caretHolder()->caretRect();
    ASSERT_TRUE(caret);
    const QImage image = picture(reply);
    // The caret's glyph fills the left three eighths of its cell.
    const QPointF onCaret = reply.caretHolder()->mapTo(
        &reply, QPointF(caret->left() + caret->width() * 3 / 16, caret->center().y()).toPoint());
    EXPECT_TRUE(closeTo(pixelAt(image, onCaret), toQColor(NemiPalette::brandText, chat.design.context.scheme()), 40))
        << pixelAt(image, onCaret);
    EXPECT_FALSE(reply.caretHolder()->isSelectable()) << "a blinking caret";

    // It blinks: off in the second half of each second, and the text stays.
    const QString before = reply.caretHolder()->text();
    bool blinkedOff = false;
    for (int half = 0; half < 3; ++half) {
        chat.advance(500ms);
        blinkedOff = blinkedOff || !reply.caretHolder()->caretVisible();
    }
    EXPECT_TRUE(blinkedOff);
    EXPECT_EQ(reply.caretHolder()->text(), before);

    reply.setText(QStringLiteral("Here you go:\n```\nls ~\n```"), true);
    EXPECT_EQ(reply.caretHolder(), nullptr) << "no caret after code";
    reply.setText(QStringLiteral("All done."), false);
    EXPECT_EQ(reply.caretHolder(), nullptr) << "no caret once whole";

    chat.design.accessibility.reduces = true;
    reply.setText(QStringLiteral("Steady"), true);
    ASSERT_NE(reply.caretHolder(), nullptr);
    EXPECT_TRUE(reply.caretHolder()->isSelectable()) << "a steady caret leaves the text selectable";
    chat.advance(2s);
    EXPECT_TRUE(reply.caretHolder()->caretVisible());
}

// A paragraph over two parts long, with styled words across where its
// pieces end and its parts begin, as it grows in pieces.
std::vector<QString> longParagraphPieces()
{
    const QString whole = QStringLiteral("Some words, then **strong ones** and `code` and *more* words. ")
                              .repeated(static_cast<int>(2 * TextParts::partLength / 60 + 4));
    std::vector<QString> pieces;
    for (qsizetype length = 700; length < whole.size(); length += 700) {
        pieces.push_back(whole.first(length));
    }
    pieces.push_back(whole);
    return pieces;
}

// A streamed answer replaces only what changed in its text views; what it
// shows must be what the same text shows laid out afresh.
TEST_F(ChatBarPixelTest, AStreamedAnswerLooksAsItsWholeTextLaidOutAfresh)
{
    struct Case {
        const char* name;
        std::vector<QString> pieces;
        bool streaming;
    };
    const std::vector<Case> cases{
        {"a strong span closes at the tail",
            {QStringLiteral("I moved **3 fi"), QStringLiteral("I moved **3 files**"), QStringLiteral("I moved **3 files** to")},
            true},
        {"inline code and a link open and close",
            {QStringLiteral("Run `ls"), QStringLiteral("Run `ls ~` or see [the do"),
                QStringLiteral("Run `ls ~` or see [the docs](https://example.com) now")},
            true},
        {"a new paragraph, then a code fence opens",
            {QStringLiteral("First line"), QStringLiteral("First line\n\nSecond"),
                QStringLiteral("First line\n\nSecond\n```\nls"), QStringLiteral("First line\n\nSecond\n```\nls ~\n```\nAfter")},
            true},
        {"the text is cut back and ends", {QStringLiteral("Here is *a long* answer"), QStringLiteral("Here is *a")}, false},
        {"a line break in Windows style", {QStringLiteral("one\r"), QStringLiteral("one\r\ntwo")}, true},
        {"a paragraph grows over several parts", longParagraphPieces(), true},
        {"a paragraph of several parts is cut back into its first",
            {longParagraphPieces().back(), longParagraphPieces().front()}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ReplyText streamed(chat.design.context);
        streamed.resize(240, 10);
        for (const QString& piece : test.pieces) {
            streamed.setText(piece, true);
            streamed.resize(240, streamed.heightForWidth(240));
        }
        streamed.setText(test.pieces.back(), test.streaming);
        showWhole(streamed);
        ReplyText afresh(chat.design.context);
        afresh.resize(240, 10);
        afresh.setText(test.pieces.back(), test.streaming);
        showWhole(afresh);
        ASSERT_EQ(streamed.heightForWidth(240), afresh.heightForWidth(240));
        streamed.resize(240, streamed.heightForWidth(240));
        afresh.resize(240, afresh.heightForWidth(240));
        EXPECT_EQ(picture(streamed), picture(afresh));
    }

    // A span that changes over text that stays: the text is redone from it.
    using Style = StyledSpan::Style;
    const ChatTextView::Look look = ReplyText::proseLook(chat.design.context);
    const QString words = QStringLiteral("plain words then more");
    ChatTextView restyled;
    restyled.resize(240, 60);
    restyled.setContent({words, {{Style::code, 6, 5, {}}}}, look);
    restyled.setContent({words, {{Style::code, 6, 10, {}}, {Style::strong, 12, 4, {}}}}, look);
    ChatTextView afresh;
    afresh.resize(240, 60);
    afresh.setContent({words, {{Style::code, 6, 10, {}}, {Style::strong, 12, 4, {}}}}, look);
    EXPECT_EQ(picture(restyled), picture(afresh));
}

// A paragraph longer than a part shows a new line at a space past each
// part, so however wide the view no line holds more than about a part; its
// text is still one paragraph to copy, and measured unwrapped it is as wide
// as its widest part. Short paragraphs are measured as they are written.
TEST_F(ChatBarPixelTest, ALongParagraphIsShownInPartsYetCopiedAndMeasuredAsItsText)
{
    const ChatTextView::Look look = ReplyText::proseLook(chat.design.context);
    const QFontMetricsF metrics(look.font);
    const QString sentence = QStringLiteral("Words of a long paragraph that goes on and on. ");
    const QString paragraph = sentence.repeated(static_cast<int>(3 * TextParts::partLength / sentence.size() + 1));
    const double partWidth = metrics.horizontalAdvance(paragraph.first(TextParts::partLength));
    const struct {
        const char* name;
        QString text;
        int lines;
        // The unwrapped width, within these.
        double least;
        double most;
    } cases[] = {
        {"two short paragraphs", QStringLiteral("Short\nA longer line"), 2, metrics.horizontalAdvance(QStringLiteral("A longer line")),
            metrics.horizontalAdvance(QStringLiteral("A longer line"))},
        {"a paragraph of just one part", sentence.repeated(10).trimmed(), 1,
            metrics.horizontalAdvance(sentence.repeated(10).trimmed()),
            metrics.horizontalAdvance(sentence.repeated(10).trimmed())},
        // A part ends at the first space past its length, a word later at most.
        {"a paragraph of four parts", paragraph, 4, 0.98 * partWidth, 1.02 * partWidth + 12 * metrics.maxWidth()},
        // The line breaks shown between parts are not the answer's own, which
        // may be a carriage return and a line feed.
        {"four parts after a carriage return", QStringLiteral("Short\r\n") + paragraph, 5, 0.98 * partWidth,
            1.02 * partWidth + 12 * metrics.maxWidth()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ChatTextView view;
        view.setContent({test.text, {}}, look);
        const int wide = 16 * static_cast<int>(partWidth);
        view.resize(wide, 100);
        const int lines = static_cast<int>(std::lround(view.heightForWidth(wide) / (metrics.height() + look.lineSpacing)));
        EXPECT_EQ(lines, test.lines);
        // Laid out, a line measures a point or two off its font's sum.
        EXPECT_GE(view.naturalWidth(), test.least - 2);
        EXPECT_LE(view.naturalWidth(), test.most + 2);

        // Dragged from the first character to past the last: all of it.
        view.resize(300, view.heightForWidth(300));
        const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &event);
        };
        mouse(QEvent::MouseButtonPress, QPointF(0, 1), Qt::LeftButton);
        mouse(QEvent::MouseMove, QPointF(view.width() - 1, view.height() - 1), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPointF(view.width() - 1, view.height() - 1), Qt::NoButton);
        EXPECT_EQ(view.selectedText(), test.text);
    }
}

// Each paragraph is laid out in its own direction: a right-to-left line
// after a left-to-right one in the same text starts at the right, and the
// line before it still at the left.
TEST_F(ChatBarPixelTest, ARightToLeftLineAfterALeftToRightOneIsDrawnFromTheRight)
{
    const ChatTextView::Look look = ReplyText::proseLook(chat.design.context);
    ChatTextView view;
    view.setContent({QStringLiteral("Translation:\n\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"), {}}, look);
    view.resize(600, view.heightForWidth(600));
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    view.render(&image);
    const int lineHeight = view.height() / 2;
    // The leftmost and rightmost ink of each line.
    const auto inkOf = [&](int top, int bottom) {
        std::pair<int, int> ink{image.width(), -1};
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 160) {
                    ink = {std::min(ink.first, x), std::max(ink.second, x)};
                }
            }
        }
        return ink;
    };
    const auto [firstLeft, firstRight] = inkOf(0, lineHeight);
    const auto [secondLeft, secondRight] = inkOf(lineHeight, view.height());
    ASSERT_GE(firstRight, 0);
    ASSERT_GE(secondRight, 0);
    EXPECT_LT(firstLeft, 10) << "the left-to-right line starts at the left";
    EXPECT_GT(secondLeft, 300) << "the right-to-left line starts at the right";
    EXPECT_GT(secondRight, 590);
}

// The region a shown widget was last asked to paint.
struct PaintedRegion final : QObject {
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    QRegion region;
};

// Whether the widget is painted within a second.
bool waitForPaint(const PaintedRegion& painted)
{
    return QTest::qWaitFor([&] { return !painted.region.isEmpty(); }, 1000);
}

// A streamed piece repaints only what it may have changed: every pixel that
// differs is inside what the view asks to paint, and the lines above the
// change are left alone.
TEST_F(ChatBarPixelTest, AStreamedPieceRepaintsEveryPixelItChangesAndNotTheLinesAboveIt)
{
    using Style = StyledSpan::Style;
    const QString lines = QStringLiteral("The first line of words, then a second line of words and a third line of words");
    const struct {
        const char* name;
        SpannedText before;
        SpannedText after;
        bool caret;
        // Whether the first line must be left as painted.
        bool firstLineKept;
    } cases[] = {
        {"words added at the end", {lines, {}}, {lines + QStringLiteral(" and more"), {}}, true, true},
        {"the last word grows onto the next line", {lines + QStringLiteral(" wo"), {}},
            {lines + QStringLiteral(" wonderfullyverylongword"), {}}, true, true},
        {"the text is cut back so a word fits the line above", {lines + QStringLiteral(" wonderfullyverylongword"), {}},
            {lines + QStringLiteral(" wo"), {}}, false, true},
        {"a span closes over the last words", {lines + QStringLiteral(" **bold"), {}},
            {lines + QStringLiteral(" bold"), {{Style::strong, lines.size() + 1, 4, {}}}}, true, true},
        {"a new paragraph", {lines, {}}, {lines + QStringLiteral("\n\nNext"), {}}, true, true},
        {"a span over the start", {lines, {}}, {lines, {{Style::code, 4, 5, {}}}}, false, false},
    };
    const ChatTextView::Look look = ReplyText::proseLook(chat.design.context);
    const QColor caret = toQColor(NemiPalette::brandText, chat.design.context.scheme());
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // In a window, as in the chat's rows.
        QWidget window;
        window.resize(200, 240);
        ChatTextView view(&window);
        view.resize(200, 240);
        view.setCaret(caret);
        view.setContent(test.before, look);
        PaintedRegion painted(view);
        window.show();
        ASSERT_TRUE(waitForPaint(painted));
        // Once shown, the window is exposed and made active, each of which
        // may paint it again: every paint of the showing is over.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::sendPostedEvents();
        const QImage before = picture(view);
        painted.region = QRegion();
        view.setContent(test.after, look);
        if (!test.caret) {
            view.setCaret(std::nullopt);
        }
        ASSERT_TRUE(waitForPaint(painted));
        // Taken before the picture, which paints the whole view again.
        const QRegion repainted = painted.region;
        const QImage after = picture(view);
        ASSERT_NE(before, after);
        QRegion changed;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    changed += QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_EQ(changed.subtracted(repainted), QRegion()) << "changed pixels left unpainted";
        EXPECT_NE(repainted.contains(QPoint(1, 1)), test.firstLineKept);
    }
}

// Content of a fixed height, its bottom row marked.
class Tall final : public QWidget {
public:
    explicit Tall(int height) : height_(height) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return height_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, height() - 10, width(), 10), Qt::red);
    }

private:
    int height_;
};

TEST_F(ChatBarPixelTest, TheTranscriptIsAsTallAsItsContentUpToItsLimitAndShowsTheBottom)
{
    const struct {
        int content;
        int shown;
    } cases[] = {{0, 1}, {40, 40}, {500, 300}};
    for (const auto& c : cases) {
        FittingScroll scroll(chat.design.context, new Tall(c.content));
        scroll.setMaxHeight(300);
        EXPECT_EQ(scroll.fittingHeight(360), c.shown) << c.content;
        scroll.resize(360, c.shown);
        scroll.refit();
        EXPECT_TRUE(scroll.atBottom()) << c.content;
        if (c.content == 500) {
            const QImage image = picture(scroll);
            EXPECT_TRUE(closeTo(pixelAt(image, QPointF(100, 295)), Qt::red, 10)) << "the bottom shows";
            // Scrolled up by the person, a new token brings the bottom back;
            // a refit without one leaves the person where they are.
            scroll.verticalScrollBar()->setValue(0);
            scroll.refit();
            EXPECT_FALSE(scroll.atBottom());
            scroll.setChangeToken(QStringLiteral("reply42"));
            scroll.refit();
            EXPECT_TRUE(scroll.atBottom());
        }
    }
}

TEST_F(ChatBarPixelTest, AStreamedPieceLaysOutOnlyItsOwnRow)
{
    TranscriptView transcript(chat.design.context);
    transcript.resize(360, 10);
    using Role = ChatBarRow::Role;
    std::vector<ChatBarRow> rows{{QStringLiteral("m1"), Role::you, QStringLiteral("Plan a trip"), false, false, false},
        {QStringLiteral("m2"), Role::nemi, QStringLiteral("Sure"), true, false, false}};
    EXPECT_EQ(transcript.setRows(rows, ChatBarActivity::working), 2);
    const std::vector<RowView*> views = transcript.rowViews();
    rows[1].text += QStringLiteral(", where to?");
    EXPECT_EQ(transcript.setRows(rows, ChatBarActivity::working), 1);
    EXPECT_EQ(transcript.rowViews(), views) << "the views stay";
    EXPECT_EQ(transcript.setRows(rows, ChatBarActivity::working), 0);
    ASSERT_NE(views[1]->reply(), nullptr);
    EXPECT_EQ(views[1]->reply()->text(), QStringLiteral("Sure, where to?"));
    EXPECT_NE(views[0]->bubble(), nullptr);
    EXPECT_EQ(views[0]->accessibleName(), QStringLiteral("You: Plan a trip"));
}

// An answer far longer than a turn can lay out: paragraphs with styled words
// and a code block every few of them.
QString hugeAnswer(qsizetype length)
{
    const QString paragraph = QStringLiteral("Some words, then **strong ones** and `code` and *more* words. ").repeated(5)
        + QStringLiteral("\n\n");
    const QString code = QStringLiteral("```sh\nexport CC=gcc-12\ncmake -S . -B build\n```\n\n");
    QString answer;
    for (int index = 0; answer.size() < length; ++index) {
        answer += index % 5 == 4 ? code : paragraph;
    }
    return answer;
}

// One piece of a quarter of a megabyte reaches the open bar: the start of it
// shows at once and the rest in later turns, each step making the row taller
// and the bar following it down, until every block of the text is shown.
TEST_F(ChatBarPixelTest, AHugePieceIsShownInStepsUntilTheWholeTextIsAndTheBarFollowsIt)
{
    ConversationStore& store = chat.chats;
    store.setCurrentConversationID(QStringLiteral("c1"));
    store.taskStarted(QStringLiteral("now"), QStringLiteral("Why does the build fail?"), QStringLiteral("c1"));
    store.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("Here "));
    ChatBarSurface& surface = openSurface();
    chat.bar().state().setExpanded(true);
    chat.advance(1s);
    const QString whole = QStringLiteral("Here ") + hugeAnswer(256 * 1024);

    store.agentMessage(QStringLiteral("now"), std::nullopt, whole.sliced(5));
    RowView* row = surface.transcript()->rowViews().back();
    ReplyText* reply = row->reply();
    ASSERT_NE(reply, nullptr);
    EXPECT_FALSE(reply->showsAll()) << "not laid out in one go";
    EXPECT_GT(reply->shownText().size(), 5);
    EXPECT_TRUE(whole.startsWith(reply->shownText()));

    int steps = 0;
    int lastHeight = row->height();
    bool shrank = false;
    QObject::connect(reply, &ReplyText::grew, [&] {
        ++steps;
        shrank = shrank || row->height() < lastHeight;
        lastHeight = row->height();
    });
    showWhole(*reply);
    ASSERT_EQ(reply->shownText(), whole);
    EXPECT_GT(steps, 1);
    EXPECT_FALSE(shrank);
    EXPECT_EQ(reply->blockCount(), ChatBlockStream().blocks(whole, 0).size());
    EXPECT_EQ(reply->caretHolder(), reply->blockView(reply->blockCount() - 1)) << "the caret ends the text";
    // The row is as tall as all of it, and the bar shows its end.
    EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
    auto* scroll = qobject_cast<FittingScroll*>(surface.transcript()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(surface.transcript()->height(), surface.transcript()->heightForWidth(surface.transcript()->width()));
    EXPECT_TRUE(scroll->atBottom());

    // Another text in place of one still being shown: it is the one shown.
    ReplyText replaced(chat.design.context);
    replaced.resize(240, 10);
    replaced.setText(whole, true);
    const QString other = QStringLiteral("Another start. ") + hugeAnswer(128 * 1024);
    replaced.setText(other, false);
    showWhole(replaced);
    EXPECT_EQ(replaced.shownText(), other);
    EXPECT_EQ(replaced.blockCount(), ChatBlockStream().blocks(other, 0).size());
    EXPECT_EQ(replaced.caretHolder(), nullptr);
}

TEST_F(ChatBarPixelTest, ALongWordOfThePersonsLeavesRoomBeforeItsBubble)
{
    RowView row(chat.design.context);
    row.resize(328, 10);
    row.setRow({QStringLiteral("m1"), ChatBarRow::Role::you, QString(80, u'w'), false, false, false}, ChatBarActivity::idle);
    row.resize(328, row.heightForWidth(328));
    ASSERT_NE(row.bubble(), nullptr);
    EXPECT_GE(row.bubble()->geometry().left(), RowView::leadingRoom);

    row.setRow({QStringLiteral("typing"), ChatBarRow::Role::nemi, QString(), false, false, true},
        ChatBarActivity::waitingApproval);
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Waiting for your OK…"));
    ASSERT_NE(row.typing(), nullptr);
    row.setRow({QStringLiteral("reply"), ChatBarRow::Role::nemi, QStringLiteral("Stretch time!"), false, true, false},
        ChatBarActivity::idle);
    ASSERT_NE(row.reminderChip(), nullptr);
    EXPECT_EQ(row.reminderChip()->title(), QStringLiteral("Reminder"));
}

} // namespace
} // namespace nemi
