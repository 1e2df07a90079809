#include "ui/chat/ChatBarInputBar.h"

#include "core/chat/ChatBarInput.h"
#include "core/design/NemiElevation.h"
#include "core/design/NemiMotion.h"
#include "core/design/NemiShapes.h"
#include "core/text/Wording.h"
#include "platform/AccessibilitySettings.h"
#include "ui/chat/ChatBarDrag.h"
#include "ui/chat/ChatBarGeometry.h"
#include "ui/chat/ChatBarSnapshot.h"
#include "ui/chat/ChatBarState.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/MotionValue.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/PlainText.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nemi {

namespace {

constexpr int inputBarPaddingX = 6;
constexpr int inputBarPaddingY = 2;
constexpr int inputBarSpacing = 4;
constexpr int inputBarMinHeight = 48;
constexpr double inputBarCorner = 24;

} // namespace

ChatBarInputBar::ChatBarInputBar(const DesignContext& design, ChatBarState& state, const ChatBarActions& actions,
    const ChatBarSnapshot& snapshot, QWidget& surface, const std::function<void()>& send,
    const std::function<void()>& dragStart, std::function<void()> moved)
    : QObject(&surface)
    , design_(design)
    , state_(state)
    , actions_(actions)
    , snapshot_(snapshot)
    , drag_(new ChatBarDragArea(dragStart, false, &surface))
    , grip_(new ChatBarGrip(design, dragStart, &surface))
    , field_(new NemiPillField(design, QStringLiteral("Message to your cat"), NemiFieldKind::text, Qt::Vertical, &surface))
    , more_(new ChatBarQuietButton(design, QStringLiteral("ellipsis"), QStringLiteral("Chats and more"), &surface))
    , close_(new ChatBarQuietButton(design, QStringLiteral("xmark"), QStringLiteral("Close"), &surface))
    , menu_(new QMenu(&surface))
    , trailing_(design, actions, send, surface)
    , height_(std::make_unique<MotionValue>(design, double(inputBarMinHeight), std::move(moved)))
{
    field_->setPlain(true);
    field_->setLineLimit(1, 3);
    field_->setOnSubmit(send);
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
    auto* newChat = new QAction(QStringLiteral("New chat"), &surface);
    newChat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    newChat->setShortcutContext(Qt::WindowShortcut);
    connect(newChat, &QAction::triggered, this, [this] {
        if (actions_.newChat) {
            actions_.newChat();
        }
    });
    surface.addAction(newChat);
}

ChatBarInputBar::~ChatBarInputBar() = default;

QWidget& ChatBarInputBar::surface() const
{
    return *static_cast<QWidget*>(parent());
}

void ChatBarInputBar::render(bool busy, bool animated)
{
    const QString placeholder = ChatBarInput::placeholder(snapshot_.catName, snapshot_.signedIn, busy);
    // The bar settles to its new height as the draft empties or fills, or
    // as another placeholder takes the empty field; a line typed or taken
    // away moves it at once.
    const std::optional<QString> heightFrom
        = state_.draft().isEmpty() ? std::optional(placeholder) : std::optional<QString>();
    if (heightFrom != heightFrom_ && animated) {
        settles_ = true;
    }
    heightFrom_ = heightFrom;
    field_->editor()->setAccessibleName(QStringLiteral("Message to ") + snapshot_.catName);
    field_->setPrompt(placeholder);
    if (field_->text() != state_.draft()) {
        field_->setText(state_.draft());
    }
    more_->setAccessibleDescription(snapshot_.conversationTitle);
    const auto kind = busy ? ChatBarTrailingControl::Kind::stop
        : !snapshot_.signedIn ? ChatBarTrailingControl::Kind::signIn
                              : ChatBarTrailingControl::Kind::send;
    trailing_.show(kind, ChatBarInput::sendable(state_.draft()).has_value(), animated);
}

void ChatBarInputBar::focusField()
{
    field_->editor()->setFocus(Qt::OtherFocusReason);
}

int ChatBarInputBar::fieldWidth(int width) const
{
    return width - 2 * inputBarPaddingX - grip_->width() - more_->frameSizeHint().width()
        - close_->frameSizeHint().width() - trailing_.frameWidth() - 4 * inputBarSpacing;
}

QRect ChatBarInputBar::layOut(int left, int width, int bottom, bool moves)
{
    // The field and the buttons are measured once here: measuring them lays
    // their text out.
    const int fieldWidth = this->fieldWidth(width);
    const int fieldHeight = field_->heightForWidth(fieldWidth);
    const int resting = std::max(inputBarMinHeight, fieldHeight + 2 * inputBarPaddingY);
    // A bar on its way to a height goes on to the new one (a motion's own
    // step is not "moving" to its timeline).
    if (moves && (std::exchange(settles_, false) || height_->value() != height_->target())) {
        height_->moveTo(resting, NemiMotion::settle);
    } else {
        settles_ = false;
        height_->setAt(resting);
    }
    const int height = static_cast<int>(std::lround(height_->value()));
    rect_ = QRect(left, bottom - height, width, height);
    const QRect bar = rect_;
    drag_->setGeometry(bar);
    // The bar's parts stand on its bottom edge, inside its padding, beside
    // the last line typed; beside a placeholder that takes two lines, in the
    // middle of them, not below them.
    const int fieldBottom = bar.bottom() + 1 - inputBarPaddingY;
    const int partsBottom
        = field_->text().isEmpty() ? bar.center().y() + 1 + (inputBarMinHeight / 2 - inputBarPaddingY) : fieldBottom;
    int x = bar.left() + inputBarPaddingX;
    grip_->move(x, partsBottom - grip_->height());
    x += grip_->width() + inputBarSpacing;
    int right = bar.right() + 1 - inputBarPaddingX;
    trailing_.place(QPoint(right, partsBottom));
    if (trailing_.button()) {
        right -= trailing_.frameWidth() + inputBarSpacing;
    }
    for (ChatBarQuietButton* quiet : {close_, more_}) {
        const QSize frame = quiet->frameSizeHint();
        const QRect at(QPoint(right - frame.width(), partsBottom - frame.height()), frame);
        quiet->setGeometry(at.marginsAdded(quiet->overdrawMargins()));
        right -= frame.width() + inputBarSpacing;
    }
    const int shownWidth = right - x;
    const int shownHeight = shownWidth == fieldWidth ? fieldHeight : field_->heightForWidth(shownWidth);
    field_->setGeometry(x, fieldBottom - shownHeight, shownWidth, shownHeight);
    return bar;
}

int ChatBarInputBar::restingHeight() const
{
    return static_cast<int>(std::lround(height_->target()));
}

bool ChatBarInputBar::isSettling() const
{
    return height_->isMoving();
}

bool ChatBarInputBar::isMoving() const
{
    return isSettling() || trailing_.isMoving();
}

QRegion ChatBarInputBar::region() const
{
    return chatBarRegionOf(pillPath(NemiPillShape{inputBarCorner, 0}, rect_));
}

void ChatBarInputBar::paint(const QRegion& asked) const
{
    const ColorScheme scheme = design_.scheme();
    if (!asked.intersects(rect_.marginsAdded(chatBarShadowReach(scheme)))) {
        return;
    }
    QWidget& surface = this->surface();
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing);
    NemiSurfaceRequest request;
    request.mode = glassEnvironment(surface, design_.accessibility()).mode();
    request.elevation = NemiElevation::e3;
    request.scheme = scheme;
    request.increasedContrast = design_.accessibility().increasesContrast();
    request.height = rect_.height();
    paintSurface(painter, rect_, NemiPillShape{inputBarCorner, 0}, surfaceRecipe(request), scheme, design_.surfaces());
}

QMenu& ChatBarInputBar::moreMenu()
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

bool ChatBarInputBar::recall()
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

bool ChatBarInputBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_->editor() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up && recall()) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nemi
