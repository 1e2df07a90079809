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
#include "ui/design/EntranceMotion.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/MotionValue.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFlowLayout.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/PlainText.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"
#include "ui/design/TransitionEffect.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>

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

// How small the whole is while withdrawn, about the bar's bottom edge.
constexpr double withdrawnScale = 0.9;

} // namespace

// The card as one piece, so that it comes and goes as one: its paper (with
// the room for its shadow around it) and, in `parts`, what stands on it,
// cut to the paper's edge while the card springs to a new height.
class ChatBarSurface::CardFrame final : public QWidget {
public:
    CardFrame(const DesignContext& design, QWidget* parent)
        : QWidget(parent)
        , parts(new QWidget(this))
        , design_(design)
    {
        design.repaintOnSchemeChange(*this);
        setAttribute(Qt::WA_TranslucentBackground);
        parts->setAttribute(Qt::WA_TranslucentBackground);
    }

    // Takes the card's rectangle in the surface.
    void place(const QRect& card)
    {
        const QMargins reach = shadowReach(design_.scheme());
        setGeometry(card.marginsAdded(reach));
        parts->setGeometry(QRect(QPoint(reach.left(), reach.top()), card.size()));
    }

    QWidget* parts;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        NemiCard::paintPaper(painter, parts->geometry(), design_, NemiCardKind::row, false, NemiElevation::e3);
    }

private:
    const DesignContext& design_;
};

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
    , presence_(std::make_unique<MotionValue>(design, 0.0, [this] { showPresence(); }))
    , cardHeight_(std::make_unique<MotionValue>(design, 0.0, [this] { layOut(); }))
    , barHeight_(std::make_unique<MotionValue>(design, double(minBarHeight), [this] { layOut(); }))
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
    presenceScales_ = !design.accessibility().reducesMotion();
    showPresence();
}

ChatBarSurface::~ChatBarSurface()
{
    for (const Timers::Token token : copyResets_) {
        design_.timers().cancel(token);
    }
}

void ChatBarSurface::setCompositing(bool compositing)
{
    if (compositing != compositing_) {
        compositing_ = compositing;
        showPresence();
    }
}

QWidget* ChatBarSurface::card() const
{
    return cardFrame_;
}

const TransitionEffect* ChatBarSurface::presenceEffect() const
{
    return presenceEffect_;
}

double ChatBarSurface::presence() const
{
    return presence_->value();
}

bool ChatBarSurface::isMoving() const
{
    return presence_->isMoving() || cardHeight_->isMoving() || barHeight_->isMoving()
        || (trailingLook_ && trailingLook_->isMoving());
}

bool ChatBarSurface::animates() const
{
    return presented_ && isVisible();
}

void ChatBarSurface::presentationChanged()
{
    if (state_.isPresented() == presented_) {
        return;
    }
    presented_ = state_.isPresented();
    presenceScales_ = !design_.accessibility().reducesMotion();
    if (!isVisible() && presented_) {
        // Nothing was seen withdrawn: it is there as it shows.
        presence_->setAt(1);
    } else {
        presence_->moveTo(presented_ ? 1 : 0, NemiMotion::pop);
    }
    showPresence();
}

QPointF ChatBarSurface::presenceAnchor() const
{
    return {bar_.left() + bar_.width() / 2.0, static_cast<double>(bar_.bottom() + 1)};
}

QTransform ChatBarSurface::presenceTransform() const
{
    const double p = presence_->value();
    const double scale = presenceScales_ ? withdrawnScale + (1 - withdrawnScale) * p : 1.0;
    if (scale == 1) {
        return {};
    }
    const QPointF anchor = presenceAnchor();
    return QTransform::fromTranslate(anchor.x(), anchor.y()).scale(scale, scale).translate(-anchor.x(), -anchor.y());
}

void ChatBarSurface::showPresence()
{
    const double p = presence_->value();
    // Without a compositor see-through pixels would show black: the whole
    // only scales.
    const double opacity = compositing_ ? std::clamp(p, 0.0, 1.0) : 1.0;
    const QTransform transform = presenceTransform();
    if (opacity == 1 && transform.isIdentity()) {
        if (presenceEffect_) {
            setGraphicsEffect(nullptr);
        }
    } else {
        if (!presenceEffect_) {
            presenceEffect_ = new TransitionEffect(this);
            setGraphicsEffect(presenceEffect_);
        }
        presenceEffect_->setState(opacity, transform.m11(), 0);
    }
    if (transform != drawnTransform_) {
        // What takes clicks and shows follows the scale.
        drawnFrames_.reset();
        layOut();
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
    presentationChanged();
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
    const bool animated = animates();
    if (animated) {
        EntranceMotion::retire(design_, notice_, NemiMotion::pop);
    } else {
        delete notice_;
    }
    notice_ = nullptr;
    if (!notice) {
        return;
    }
    const ChatBarNotice shown = *notice;
    // Its only button retries: signed out, the bar's "Sign in" stands beside it.
    notice_ = new NoticePill(design_, shown,
        [this, shown] {
            state_.setDismissedNotice(std::nullopt);
            if (actions_.retry && shown.retry) {
                actions_.retry(*shown.retry);
            }
        },
        [this, shown] { state_.setDismissedNotice(shown); }, this);
    notice_->show();
    if (animated) {
        EntranceMotion::bringIn(design_, *notice_, NemiMotion::pop);
    }
}

void ChatBarSurface::renderCard(const std::vector<ChatBarRow>& rows, const std::vector<ChatToolChip>& chips, bool busy)
{
    const bool animated = animates();
    hasCard_ = !rows.empty() || !chips.empty();
    if (!hasCard_) {
        if (animated) {
            // The card goes as a whole, its parts on it.
            EntranceMotion::retire(design_, cardFrame_, NemiMotion::settle);
        } else {
            delete cardFrame_;
        }
        cardFrame_ = nullptr;
        cardDrag_ = nullptr;
        scroller_ = nullptr;
        transcript_ = nullptr;
        chipBox_ = nullptr;
        copy_ = nullptr;
        chips_.clear();
        shownChips_.clear();
        cardHeight_->setAt(0);
        return;
    }
    const bool arriving = !cardFrame_;
    if (arriving) {
        cardFrame_ = new CardFrame(design_, this);
        cardFrame_->lower();
        cardDrag_ = new ChatBarDragArea([this] {
            if (onDragStart) {
                onDragStart();
            }
        }, false, cardFrame_->parts);
        cardDrag_->show();
        cardFrame_->show();
    }
    if (rows.empty()) {
        delete scroller_;
        scroller_ = nullptr;
        transcript_ = nullptr;
    } else {
        if (!scroller_) {
            transcript_ = new TranscriptView(design_);
            scroller_ = new FittingScroll(design_, transcript_, cardFrame_->parts);
            cardDrag_->alsoFrom(*scroller_->viewport());
            scroller_->show();
        }
        // A card that comes brings its rows with it; rows that come to a
        // shown card come one by one.
        transcript_->setRows(rows, snapshot_.activity, animated && !arriving);
        scroller_->setMaxHeight(state_.maxCardHeight());
        scroller_->setChangeToken(rows.back().id + QString::number(rows.back().text.size()));
    }
    renderChips(chips, animated && !arriving);
    renderFooter(busy ? std::nullopt : ChatBarCard::lastReply(rows));
    if (arriving) {
        cardHeight_->setAt(cardHeight());
        if (animated) {
            EntranceMotion::bringIn(design_, *cardFrame_, NemiMotion::settle);
        }
    }
}

void ChatBarSurface::renderChips(const std::vector<ChatToolChip>& chips, bool animated)
{
    if (chips == shownChips_ && (chipBox_ != nullptr) == !chips.empty()) {
        return;
    }
    shownChips_ = chips;
    chips_.clear();
    if (chips.empty()) {
        if (animated) {
            EntranceMotion::retire(design_, chipBox_, NemiMotion::settle, EntranceMotion::Look::fades);
        } else {
            delete chipBox_;
        }
        chipBox_ = nullptr;
        return;
    }
    if (chipBox_) {
        // The flow stays; its chips are the new ones.
        QLayout* flow = chipBox_->layout();
        while (QLayoutItem* item = flow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    } else {
        chipBox_ = new QWidget(cardFrame_->parts);
        chipBox_->setAttribute(Qt::WA_TranslucentBackground);
        auto* flow = new NemiFlowLayout(chipSpacing, chipSpacing, chipBox_);
        flow->setContentsMargins(0, 0, 0, 0);
        chipBox_->show();
        if (animated) {
            EntranceMotion::bringIn(design_, *chipBox_, NemiMotion::settle, EntranceMotion::Look::fades);
        }
    }
    for (const ChatToolChip& chip : chips) {
        auto* view = new NemiChip(design_, chip.text, chip.symbol, chipStyle(chip.status), {}, chipBox_);
        chipBox_->layout()->addWidget(view);
        view->show();
        chips_.push_back(view);
    }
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
        copy_ = new NemiPillButton(
            design_, NemiPillButtonStyle{.role = NemiPillRole::secondary, .size = NemiPillSize::small}, cardFrame_->parts);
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
    // The bar settles to its new height as the draft empties or fills.
    const bool empty = state_.draft().isEmpty();
    if (draftEmpty_ && *draftEmpty_ != empty && animates()) {
        settleBar_ = true;
    }
    draftEmpty_ = empty;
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
        const bool animated = animates() && trailing_;
        trailingLook_.reset();
        if (animated) {
            EntranceMotion::retire(design_, trailing_, NemiMotion::morph);
        } else {
            delete trailing_;
        }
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
        trailingLook_ = std::make_unique<LookCrossfade>(design_, *trailing_, NemiMotion::settle);
        if (animated) {
            EntranceMotion::bringIn(design_, *trailing_, NemiMotion::morph);
        }
    }
    if (kind == Trailing::send) {
        const bool sendable = ChatBarInput::sendable(state_.draft()).has_value();
        NemiPillButtonStyle style = trailing_->pillStyle();
        style.role = sendable ? NemiPillRole::primary : NemiPillRole::secondary;
        if (style != trailing_->pillStyle()) {
            // The button settles into its new look as the draft fills or empties.
            const auto restyle = [this, style] { trailing_->setPillStyle(style); };
            if (animates() && !trailing_->graphicsEffect()) {
                trailingLook_->change(restyle);
            } else {
                restyle();
            }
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
            QAction* chat = menu_->addAction(PlainText::forAction(item.title), this, [this, id = item.id] {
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
    return contentWidth - 2 * barPaddingX - grip_->width() - more_->frameSizeHint().width()
        - close_->frameSizeHint().width() - (trailing_ ? trailing_->frameSizeHint().width() : 0) - 4 * barSpacing;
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
    // The panel grows and shrinks at its top: what is drawn keeps to the
    // bottom edge, the parts on their way out too.
    const int grown = event->size().height() - event->oldSize().height();
    if (event->oldSize().isValid() && grown != 0) {
        for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            part->move(part->pos() + QPoint(0, grown));
        }
    }
    layOut();
}

void ChatBarSurface::placeCard(const QRect& card)
{
    cardFrame_->place(card);
    cardDrag_->setGeometry(QRect(QPoint(), card.size()));
    // The parts stand on the card's bottom at their resting places; while
    // the card is shorter its top edge cuts them.
    int y = card.height() - static_cast<int>(std::lround(cardHeight_->target()));
    if (scroller_) {
        const int height = scroller_->fittingHeight(contentWidth);
        scroller_->setGeometry(0, y, contentWidth, height);
        scroller_->refit();
        y += height;
    }
    if (chipBox_) {
        y += scroller_ ? 0 : cardPaddingY;
        const int width = contentWidth - 2 * cardPaddingX;
        const int height = chipBox_->layout()->heightForWidth(width);
        chipBox_->setGeometry(cardPaddingX, y, width, height);
        y += height + cardPaddingY;
    }
    if (copy_) {
        const QSize frame = copy_->frameSizeHint();
        placeButton(*copy_, QPoint(cardPaddingX + frame.width(), y + frame.height()));
    }
}

void ChatBarSurface::layOut()
{
    // What it sets off (a motion that starts, the panel that takes the new
    // height) may ask for another layout: it follows this one.
    if (layingOut_) {
        layOutAgain_ = true;
        return;
    }
    layingOut_ = true;
    const auto done = qScopeGuard([this] { layingOut_ = false; });
    do {
        layOutAgain_ = false;
        layOutOnce();
    } while (layOutAgain_);
}

void ChatBarSurface::layOutOnce()
{
    const bool moves = animates() && !design_.accessibility().reducesMotion();
    // Every part is measured once here and kept: measuring the field, the
    // buttons and the transcript lays their text out, and a streamed piece
    // lays the surface out again.
    const int fieldWidth = this->fieldWidth();
    const int fieldHeight = field_->heightForWidth(fieldWidth);
    const int restingBar = std::max(minBarHeight, fieldHeight + 2 * barPaddingY);
    // A bar on its way to a height goes on to the new one (a motion's own
    // step is not "moving" to its timeline).
    if (moves && (std::exchange(settleBar_, false) || barHeight_->value() != barHeight_->target())) {
        barHeight_->moveTo(restingBar, NemiMotion::settle);
    } else {
        settleBar_ = false;
        barHeight_->setAt(restingBar);
    }
    const int barHeight = static_cast<int>(std::lround(barHeight_->value()));
    bar_ = QRect(margin, height() - margin - barHeight, contentWidth, barHeight);
    const QRect bar = bar_;
    barDrag_->setGeometry(bar);
    // The bar's parts stand on its bottom edge, inside its padding, beside
    // the last line typed; beside a placeholder that takes two lines, in the
    // middle of them, not below them.
    const int fieldBottom = bar.bottom() + 1 - barPaddingY;
    const int bottom = field_->text().isEmpty() ? bar.center().y() + 1 + (minBarHeight / 2 - barPaddingY) : fieldBottom;
    int x = bar.left() + barPaddingX;
    grip_->move(x, bottom - grip_->height());
    x += grip_->width() + barSpacing;
    int right = bar.right() + 1 - barPaddingX;
    if (trailing_) {
        placeButton(*trailing_, QPoint(right, bottom));
        right -= trailing_->frameSizeHint().width() + barSpacing;
    }
    for (ChatBarQuietButton* quiet : {close_, more_}) {
        const QSize frame = quiet->frameSizeHint();
        const QRect at(QPoint(right - frame.width(), bottom - frame.height()), frame);
        quiet->setGeometry(at.marginsAdded(quiet->overdrawMargins()));
        right -= frame.width() + barSpacing;
    }
    const int shownWidth = right - x;
    const int shownHeight = shownWidth == fieldWidth ? fieldHeight : field_->heightForWidth(shownWidth);
    field_->setGeometry(x, fieldBottom - shownHeight, shownWidth, shownHeight);

    // Where the top would be at rest, and where it is drawn now.
    int restingTop = bar.bottom() + 1 - restingBar;
    int top = bar.top();
    card_.reset();
    if (hasCard_) {
        const int resting = cardHeight();
        if (moves) {
            cardHeight_->moveTo(resting, NemiMotion::settle);
        } else {
            cardHeight_->setAt(resting);
        }
        const int shown = static_cast<int>(std::lround(cardHeight_->value()));
        card_ = QRect(margin, bar.top() - stackSpacing - shown, contentWidth, shown);
        placeCard(*card_);
        top = card_->top();
        restingTop -= stackSpacing + resting;
    }
    if (notice_) {
        const QMargins room = notice_->room();
        const int width = contentWidth + room.left() + room.right();
        const int height = notice_->heightForWidth(width);
        const int pillHeight = height - room.top() - room.bottom();
        notice_->setGeometry(margin - room.left(), top - stackSpacing - pillHeight - room.top(), width, height);
        top -= stackSpacing + pillHeight;
        restingTop -= stackSpacing + pillHeight;
    }
    // The panel grows at once for what comes, and shrinks only once the
    // parts have settled, so nothing moving is cut off.
    const int resting = bar.bottom() + 1 - restingTop;
    const int shown = bar.bottom() + 1 - top;
    const bool moving = cardHeight_->isMoving() || barHeight_->isMoving();
    const int content = moving ? std::max({resting, shown, contentHeight_}) : resting;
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
    drawnTransform_ = presenceTransform();
    if (presenceEffect_) {
        presenceEffect_->setAnchor(presenceAnchor());
    }
    QRegion drawn = drawnTransform_.isIdentity() ? regionOfFrames() : drawnTransform_.map(regionOfFrames());
    if (drawn != drawn_) {
        drawn_ = std::move(drawn);
        Q_EMIT shapeChanged();
    }
}

void ChatBarSurface::paintEvent(QPaintEvent* event)
{
    // A streamed piece repaints only the text it grew, under which the card
    // shows through; the bar's glass is drawn only when its own pixels (its
    // shadow included) are asked for. The card draws its own paper.
    const QRegion& asked = event->region();
    const ColorScheme scheme = design_.scheme();
    if (!asked.intersects(bar_.marginsAdded(shadowReach(scheme)))) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    NemiSurfaceRequest request;
    request.mode = glassEnvironment(*this, design_.accessibility()).mode();
    request.elevation = NemiElevation::e3;
    request.scheme = scheme;
    request.increasedContrast = design_.accessibility().increasesContrast();
    request.height = bar_.height();
    paintSurface(painter, bar_, NemiPillShape{barCorner, 0}, surfaceRecipe(request), scheme, design_.surfaces());
}

} // namespace nemi
