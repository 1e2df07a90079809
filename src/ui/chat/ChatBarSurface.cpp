#include "ui/chat/ChatBarSurface.h"

#include "core/app/MenuKeyEquivalent.h"
#include "core/chat/ChatBarInput.h"
#include "core/chat/ChatBarTranscript.h"
#include "core/design/NemiCardStyle.h"
#include "core/design/NemiElevation.h"
#include "core/design/NemiChipStyle.h"
#include "core/text/Wording.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Announcer.h"
#include "ui/chat/ChatBarDrag.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/FittingScroll.h"
#include "ui/chat/NoticePill.h"
#include "ui/chat/TranscriptView.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFlowLayout.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>

namespace nemi {

namespace {

constexpr int barPaddingX = 6;
constexpr int barPaddingY = 2;
constexpr int barSpacing = 4;
constexpr int minBarHeight = 48;
constexpr double barCorner = 24;
constexpr int cardPaddingX = 16;
constexpr int cardPaddingY = 12;
constexpr int chipSpacing = 8;
constexpr std::chrono::milliseconds copiedFor{1600};

NemiChipStyle chipStyle(ChatToolChip::Status status)
{
    switch (status) {
    case ChatToolChip::Status::running:
        return NemiChipStyle::soft(NemiAccent::tangerine);
    case ChatToolChip::Status::done:
        return NemiChipStyle::accent(NemiAccent::mint);
    case ChatToolChip::Status::skipped:
        return NemiChipStyle::outline();
    case ChatToolChip::Status::failed:
        return NemiChipStyle::tone(NemiTone::warning);
    }
    return NemiChipStyle::outline();
}

// A pill button placed by its hit frame, its shadow's room around it.
void placeButton(NemiPillButton& button, QPoint bottomRight)
{
    const QSize frame = button.frameSizeHint();
    const QRect at(bottomRight - QPoint(frame.width(), frame.height()), frame);
    button.setGeometry(at.marginsAdded(button.overdrawMargins()));
}

// How far the bar's and the card's shadow reaches beyond them, rounded out.
QMargins shadowReach(ColorScheme scheme)
{
    return surfaceOverdraw(elevationSpec(NemiElevation::e3, scheme)).toMargins() + QMargins(1, 1, 1, 1);
}

QRegion regionOf(const QPainterPath& path)
{
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

ChatBarSurface::ChatBarSurface(const DesignContext& design, ChatBarState& state, ChatBarActions actions,
    Announcer& announcer, std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , state_(state)
    , actions_(std::move(actions))
    , announcer_(announcer)
    , now_(std::move(now))
    , barDrag_(new ChatBarDragArea([this] {
        if (onDragStart) {
            onDragStart();
        }
    }, false, this))
    , grip_(new ChatBarGrip(design, [this] {
        if (onDragStart) {
            onDragStart();
        }
    }, this))
    , field_(new NemiPillField(design, QStringLiteral("Message to your cat"), NemiFieldKind::text, Qt::Vertical, this))
    , more_(new ChatBarQuietButton(design, QStringLiteral("ellipsis"), QStringLiteral("Chats and more"), this))
    , close_(new ChatBarQuietButton(design, QStringLiteral("xmark"), QStringLiteral("Close"), this))
    , menu_(new QMenu(this))
{
    design.repaintOnSchemeChange(*this);
    field_->setPlain(true);
    field_->setLineLimit(1, 3);
    field_->setOnSubmit([this] { send(); });
    field_->editor()->installEventFilter(this);
    connect(field_, &NemiPillField::textChanged, this, [this](const QString& text) {
        if (text != state_.draft()) {
            state_.setDraft(text);
        }
    });
    more_->setToolTip(Wording::forLinux(u"Chats, New chat (\u2318N), Open Nemi"));
    connect(more_, &QAbstractButton::clicked, this, [this] {
        QMenu& menu = moreMenu();
        const QPoint top = more_->mapToGlobal(QPoint(0, 0));
        menu.popup(top - QPoint(0, menu.sizeHint().height()));
    });
    close_->setToolTip(QStringLiteral("Close (Esc)"));
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (actions_.close) {
            actions_.close();
        }
    });
    // Ctrl+N starts a new chat while the panel has the keyboard, though no
    // control for it shows.
    auto* newChat = new QAction(QStringLiteral("New chat"), this);
    newChat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    newChat->setShortcutContext(Qt::WindowShortcut);
    connect(newChat, &QAction::triggered, this, [this] {
        if (actions_.newChat) {
            actions_.newChat();
        }
    });
    addAction(newChat);
    connect(&state_, &ChatBarState::changed, this, [this] {
        if (rendered_) {
            render();
        }
    });
}

ChatBarSurface::~ChatBarSurface()
{
    for (const Timers::Token token : copyResets_) {
        design_.timers().cancel(token);
    }
}

void ChatBarSurface::setSnapshot(const ChatBarSnapshot& snapshot)
{
    if (rendered_ && snapshot == snapshot_) {
        return;
    }
    snapshot_ = snapshot;
    render();
}

std::optional<ChatBarNotice> ChatBarSurface::shownNotice() const
{
    return snapshot_.notice == state_.dismissedNotice() ? std::nullopt : snapshot_.notice;
}

void ChatBarSurface::render()
{
    const bool first = !rendered_;
    rendered_ = true;
    const bool busy = isBusy(snapshot_.activity);
    setAccessibleName(QStringLiteral("Ask ") + snapshot_.catName);

    const std::optional<ChatBarNotice> notice = shownNotice();
    renderNotice(notice);
    if (!first && notice != lastNotice_ && notice) {
        announcer_.announce(NoticePill::message(*notice));
    }
    lastNotice_ = notice;

    const std::vector<ChatBarRow> rows = ChatBarCard::rows(snapshot_.rows, state_.expanded(), busy);
    renderCard(rows, state_.expanded() || busy ? snapshot_.chips : std::vector<ChatToolChip>(), busy);
    renderBar(busy);
    if (state_.focusToken() != focusToken_) {
        focusToken_ = state_.focusToken();
        field_->editor()->setFocus(Qt::OtherFocusReason);
    }
    layOut();
}

void ChatBarSurface::renderNotice(const std::optional<ChatBarNotice>& notice)
{
    if (notice_ && notice && notice_->notice() == *notice) {
        return;
    }
    delete notice_;
    notice_ = nullptr;
    if (!notice) {
        return;
    }
    const ChatBarNotice shown = *notice;
    notice_ = new NoticePill(design_, shown,
        [this, shown] {
            if (shown.isSignIn()) {
                if (actions_.signIn) {
                    actions_.signIn();
                }
                return;
            }
            state_.setDismissedNotice(std::nullopt);
            if (actions_.retry) {
                actions_.retry(*shown.retry);
            }
        },
        [this, shown] { state_.setDismissedNotice(shown); }, this);
    notice_->show();
}

void ChatBarSurface::renderCard(const std::vector<ChatBarRow>& rows, const std::vector<ChatToolChip>& chips, bool busy)
{
    hasCard_ = !rows.empty() || !chips.empty();
    if (!hasCard_) {
        delete cardDrag_;
        delete scroller_;
        delete chipBox_;
        delete copy_;
        cardDrag_ = nullptr;
        scroller_ = nullptr;
        transcript_ = nullptr;
        chipBox_ = nullptr;
        copy_ = nullptr;
        chips_.clear();
        shownChips_.clear();
        return;
    }
    if (!cardDrag_) {
        cardDrag_ = new ChatBarDragArea([this] {
            if (onDragStart) {
                onDragStart();
            }
        }, false, this);
        cardDrag_->lower();
        cardDrag_->show();
    }
    if (rows.empty()) {
        delete scroller_;
        scroller_ = nullptr;
        transcript_ = nullptr;
    } else {
        if (!scroller_) {
            transcript_ = new TranscriptView(design_);
            scroller_ = new FittingScroll(design_, transcript_, this);
            cardDrag_->alsoFrom(*scroller_->viewport());
            scroller_->show();
        }
        transcript_->setRows(rows, snapshot_.activity);
        scroller_->setMaxHeight(state_.maxCardHeight());
        scroller_->setChangeToken(rows.back().id + QString::number(rows.back().text.size()));
    }
    renderChips(chips);
    renderFooter(busy ? std::nullopt : ChatBarCard::lastReply(rows));
}

void ChatBarSurface::renderChips(const std::vector<ChatToolChip>& chips)
{
    if (chips == shownChips_ && (chipBox_ != nullptr) == !chips.empty()) {
        return;
    }
    shownChips_ = chips;
    delete chipBox_;
    chipBox_ = nullptr;
    chips_.clear();
    if (chips.empty()) {
        return;
    }
    chipBox_ = new QWidget(this);
    chipBox_->setAttribute(Qt::WA_TranslucentBackground);
    auto* flow = new NemiFlowLayout(chipSpacing, chipSpacing, chipBox_);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ChatToolChip& chip : chips) {
        auto* view = new NemiChip(design_, chip.text, chip.symbol, chipStyle(chip.status), {}, chipBox_);
        flow->addWidget(view);
        chips_.push_back(view);
    }
    chipBox_->show();
}

void ChatBarSurface::renderFooter(const std::optional<QString>& reply)
{
    footerReply_ = reply;
    if (!reply) {
        delete copy_;
        copy_ = nullptr;
        return;
    }
    if (!copy_) {
        copy_ = new NemiPillButton(design_, NemiPillButtonStyle{.role = NemiPillRole::secondary, .size = NemiPillSize::small}, this);
        connect(copy_, &QAbstractButton::clicked, this, &ChatBarSurface::copyReply);
        copy_->show();
    }
    const bool copied = state_.copied();
    copy_->setText(copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    copy_->setSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    copy_->setAccessibleName(copied ? QStringLiteral("Copied") : QStringLiteral("Copy reply"));
}

void ChatBarSurface::copyReply()
{
    if (!footerReply_) {
        return;
    }
    if (actions_.copy) {
        actions_.copy(*footerReply_);
    }
    state_.setCopied(true);
    // A second copy starts a second reset; the first to fire clears the mark.
    copyResets_.push_back(design_.timers().schedule(copiedFor, [this] {
        copyResets_.erase(copyResets_.begin());
        state_.setCopied(false);
    }));
}

void ChatBarSurface::renderBar(bool busy)
{
    field_->editor()->setAccessibleName(QStringLiteral("Message to ") + snapshot_.catName);
    field_->setPrompt(ChatBarInput::placeholder(snapshot_.catName, snapshot_.signedIn, busy));
    if (field_->text() != state_.draft()) {
        field_->setText(state_.draft());
    }
    more_->setAccessibleDescription(snapshot_.conversationTitle);
    renderTrailing(busy);
}

void ChatBarSurface::renderTrailing(bool busy)
{
    const Trailing kind = busy ? Trailing::stop : !snapshot_.signedIn ? Trailing::signIn : Trailing::send;
    if (kind != trailingKind_) {
        delete trailing_;
        trailingKind_ = kind;
        switch (kind) {
        case Trailing::stop:
            trailing_ = new NemiIconButton(design_, QStringLiteral("stop.fill"), QStringLiteral("Stop"), NemiPillRole::primary,
                NemiPillSize::small, this);
            trailing_->setToolTip(
                QStringLiteral("Stop (") + MenuKeyEquivalent::stopEverything().text() + u')');
            connect(trailing_, &QAbstractButton::clicked, this, [this] {
                if (actions_.stop) {
                    actions_.stop();
                }
            });
            break;
        case Trailing::signIn:
            trailing_ = new NemiPillButton(design_, NemiPillButtonStyle{.role = NemiPillRole::primary, .size = NemiPillSize::small}, this);
            trailing_->setText(QStringLiteral("Sign in"));
            trailing_->setAccessibleName(QStringLiteral("Sign in"));
            connect(trailing_, &QAbstractButton::clicked, this, [this] {
                if (actions_.signIn) {
                    actions_.signIn();
                }
            });
            break;
        case Trailing::send:
        case Trailing::none:
            trailing_ = new NemiIconButton(design_, QStringLiteral("arrow.up"), QStringLiteral("Send"), NemiPillRole::primary,
                NemiPillSize::small, this);
            trailing_->setToolTip(QStringLiteral("Send (Return)"));
            connect(trailing_, &QAbstractButton::clicked, this, &ChatBarSurface::send);
            break;
        }
        trailing_->show();
    }
    if (kind == Trailing::send) {
        const bool sendable = ChatBarInput::sendable(state_.draft()).has_value();
        NemiPillButtonStyle style = trailing_->pillStyle();
        style.role = sendable ? NemiPillRole::primary : NemiPillRole::secondary;
        if (style != trailing_->pillStyle()) {
            trailing_->setPillStyle(style);
        }
        trailing_->setEnabled(sendable);
    }
}

QMenu& ChatBarSurface::moreMenu()
{
    menu_->clear();
    const QColor ink = toQColor(NemiPalette::ink, design_.scheme());
    menu_->addAction(SymbolCatalog::icon(u"square.and.pencil", ink), QStringLiteral("New chat"), this, [this] {
        if (actions_.newChat) {
            actions_.newChat();
        }
    });
    if (!snapshot_.recent.empty()) {
        menu_->addSection(QStringLiteral("Recent chats"));
        for (const ChatBarConversationItem& item : snapshot_.recent) {
            QAction* chat = menu_->addAction(item.title, this, [this, id = item.id] {
                if (actions_.select) {
                    actions_.select(id);
                }
            });
            chat->setData(item.id);
            if (item.isCurrent) {
                chat->setIcon(SymbolCatalog::icon(u"checkmark", ink));
            }
        }
    }
    menu_->addSeparator();
    menu_->addAction(SymbolCatalog::icon(u"macwindow", ink), QStringLiteral("Open Nemi"), this, [this] {
        if (actions_.openApp) {
            actions_.openApp();
        }
    });
    return *menu_;
}

void ChatBarSurface::send()
{
    const std::optional<QString> text = ChatBarInput::sendable(state_.draft());
    if (!text || isBusy(snapshot_.activity)) {
        return;
    }
    state_.setDismissedNotice(std::nullopt);
    if (!snapshot_.signedIn) {
        // The draft stays; the sign-in notice asks for what is missing.
        state_.setAttemptedSignedOutSend(true);
        design_.haptics().fire(NemiHapticKind::failure);
        return;
    }
    design_.haptics().fire(NemiHapticKind::send);
    state_.setLastSent(*text);
    state_.setPending(ChatBarPending{*text, now_()});
    state_.setExpanded(true);
    state_.setDraft(QString());
    if (actions_.send) {
        actions_.send(*text);
    }
}

bool ChatBarSurface::recall()
{
    if (!state_.draft().isEmpty()) {
        return false;
    }
    const std::optional<QString> text = state_.lastSent() ? state_.lastSent() : snapshot_.lastInChat;
    if (!text) {
        return false;
    }
    state_.setDraft(*text);
    return true;
}

bool ChatBarSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_->editor() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up && recall()) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int ChatBarSurface::fieldWidth() const
{
    return contentWidth - 2 * barPaddingX - grip_->width() - more_->width() - close_->width()
        - (trailing_ ? trailing_->frameSizeHint().width() : 0) - 4 * barSpacing;
}

int ChatBarSurface::cardHeight() const
{
    int height = 0;
    if (scroller_) {
        height += scroller_->fittingHeight(contentWidth);
    }
    if (chipBox_) {
        height += (scroller_ ? 0 : cardPaddingY) + chipBox_->layout()->heightForWidth(contentWidth - 2 * cardPaddingX)
            + cardPaddingY;
    }
    if (copy_) {
        height += copy_->frameSizeHint().height() + cardPaddingY;
    }
    return height;
}

std::optional<QRect> ChatBarSurface::noticeRect() const
{
    if (!notice_) {
        return std::nullopt;
    }
    return notice_->geometry().marginsRemoved(notice_->room());
}

QRegion ChatBarSurface::regionOfFrames() const
{
    QRegion region = regionOf(pillPath(NemiPillShape{barCorner, 0}, bar_));
    if (card_) {
        region += regionOf(pillPath(cardShape(NemiCardKind::row), *card_));
    }
    if (notice_) {
        region += regionOf(pillPath(NemiPillShape{999, 0}, notice_->pillRect().translated(notice_->pos())));
    }
    return region;
}

void ChatBarSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void ChatBarSurface::layOut()
{
    // Every part is measured once here and kept: measuring the field, the
    // buttons and the transcript lays their text out, and a streamed piece
    // lays the surface out again.
    const int fieldWidth = this->fieldWidth();
    const int fieldHeight = field_->heightForWidth(fieldWidth);
    const int barHeight = std::max(minBarHeight, fieldHeight + 2 * barPaddingY);
    bar_ = QRect(margin, height() - margin - barHeight, contentWidth, barHeight);
    card_.reset();
    if (hasCard_) {
        const int height = cardHeight();
        card_ = QRect(margin, bar_.top() - stackSpacing - height, contentWidth, height);
    }
    const QRect bar = bar_;
    barDrag_->setGeometry(bar);
    // The bar's parts stand on its bottom edge, inside its padding.
    const int bottom = bar.bottom() + 1 - barPaddingY;
    int x = bar.left() + barPaddingX;
    grip_->move(x, bottom - grip_->height());
    x += grip_->width() + barSpacing;
    int right = bar.right() + 1 - barPaddingX;
    if (trailing_) {
        placeButton(*trailing_, QPoint(right, bottom));
        right -= trailing_->frameSizeHint().width() + barSpacing;
    }
    close_->move(right - close_->width(), bottom - close_->height());
    right -= close_->width() + barSpacing;
    more_->move(right - more_->width(), bottom - more_->height());
    right -= more_->width() + barSpacing;
    const int shownWidth = right - x;
    const int shownHeight = shownWidth == fieldWidth ? fieldHeight : field_->heightForWidth(shownWidth);
    field_->setGeometry(x, bottom - shownHeight, shownWidth, shownHeight);

    int top = bar.top();
    if (const std::optional<QRect> card = card_) {
        cardDrag_->setGeometry(*card);
        int y = card->top();
        if (scroller_) {
            const int height = scroller_->fittingHeight(contentWidth);
            scroller_->setGeometry(card->left(), y, contentWidth, height);
            scroller_->refit();
            y += height;
        }
        if (chipBox_) {
            y += scroller_ ? 0 : cardPaddingY;
            const int width = contentWidth - 2 * cardPaddingX;
            const int height = chipBox_->layout()->heightForWidth(width);
            chipBox_->setGeometry(card->left() + cardPaddingX, y, width, height);
            y += height + cardPaddingY;
        }
        if (copy_) {
            const QSize frame = copy_->frameSizeHint();
            placeButton(*copy_, QPoint(card->left() + cardPaddingX + frame.width(), y + frame.height()));
        }
        top = card->top();
    }
    if (notice_) {
        const QMargins room = notice_->room();
        const int width = contentWidth + room.left() + room.right();
        const int height = notice_->heightForWidth(width);
        const int pillHeight = height - room.top() - room.bottom();
        notice_->setGeometry(margin - room.left(), top - stackSpacing - pillHeight - room.top(), width, height);
        top -= stackSpacing + pillHeight;
    }
    const int content = bar.bottom() + 1 - top;
    if (content != contentHeight_) {
        contentHeight_ = content;
        Q_EMIT contentHeightChanged(content);
    }
    // A streamed piece mostly changes one row's text, which repaints only
    // itself: the bar and the card behind it are painted again, and the
    // shape made again, only once they move or change size.
    const DrawnFrames frames{bar, card_, noticeRect()};
    if (frames == drawnFrames_) {
        return;
    }
    drawnFrames_ = frames;
    update();
    QRegion drawn = regionOfFrames();
    if (drawn != drawn_) {
        drawn_ = std::move(drawn);
        Q_EMIT shapeChanged();
    }
}

void ChatBarSurface::paintEvent(QPaintEvent* event)
{
    // A streamed piece repaints only the text it grew, under which the card
    // shows through; the bar's glass is drawn only when its own pixels (its
    // shadow included) are asked for.
    const QRegion& asked = event->region();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    if (card_ && asked.intersects(card_->marginsAdded(shadowReach(scheme)))) {
        NemiCard::paintPaper(painter, *card_, design_, NemiCardKind::row, false, NemiElevation::e3);
    }
    if (!asked.intersects(bar_.marginsAdded(shadowReach(scheme)))) {
        return;
    }
    NemiSurfaceRequest request;
    request.mode = glassEnvironment(*this, design_.accessibility()).mode();
    request.elevation = NemiElevation::e3;
    request.scheme = scheme;
    request.increasedContrast = design_.accessibility().increasesContrast();
    request.height = bar_.height();
    paintSurface(painter, bar_, NemiPillShape{barCorner, 0}, surfaceRecipe(request), scheme, design_.surfaces());
}

} // namespace nemi
