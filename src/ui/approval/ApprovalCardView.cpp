#include "ui/approval/ApprovalCardView.h"

#include "agent/ApprovalState.h"
#include "core/design/NemiMotion.h"
#include "core/design/NemiPillStyle.h"
#include "core/text/Wording.h"
#include "platform/AccessibilitySettings.h"
#include "ui/approval/ApprovalCountdownView.h"
#include "ui/approval/ApproveButton.h"
#include "ui/approval/KeyHint.h"
#include "ui/approval/RevealBox.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/OverlayScrollBar.h"
#include "ui/design/NemiText.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SymbolCatalog.h"
#include "ui/design/TransitionEffect.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr int rowSpacing = 16;
constexpr int markSide = 56;
constexpr int detailsPadding = 12;
constexpr double detailsCorner = 16;
constexpr int keyHintGap = 8;

// The disclosure's chevron, after its label: it points right while the
// details are closed and turns to point down as they open, unless motion is
// reduced.
class DisclosureChevron final : public QWidget {
public:
    DisclosureChevron(const DesignContext& design, QAbstractButton& disclosure, QWidget* parent)
        : QWidget(parent)
        , design_(design)
        , disclosure_(disclosure)
    {
        setFixedSize(14, 14);
        design.repaintOnSchemeChange(*this);
    }

    double turn() const { return turn_; }
    // From 0 (right) to 1 (down).
    void setTurn(double turn)
    {
        turn_ = turn;
        update();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        disclosure_.click();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(90 * turn_);
        painter.translate(-centre);
        SymbolCatalog::paint(painter, u"chevron.right", QRectF(rect()).adjusted(2, 2, -2, -2),
            toQColor(NemiPalette::ink, design_.scheme()));
    }

private:
    const DesignContext& design_;
    QAbstractButton& disclosure_;
    double turn_ = 0;
};

// A pill button's label drawn beside its key cap, so that the two stand
// centred in the pill together; in the pill's own type and label colour.
class PillLabel final : public QWidget {
public:
    PillLabel(const DesignContext& design, NemiPillButton& button, QString text)
        : QWidget(&button)
        , design_(design)
        , button_(button)
        , text_(std::move(text))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        design.repaintOnSchemeChange(*this);
    }

    QFont font() const
    {
        return nemiFont(typeSetting(pillMetrics(button_.pillStyle().size).labelStyle, std::nullopt,
            design_.accessibility().textScale()));
    }
    double textWidth() const { return QFontMetricsF(font()).horizontalAdvance(text_); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const NemiPillLook look = pillLook(button_.pillStyle(),
            NemiPillState{.enabled = button_.isEnabled(), .glassMode = NemiGlassMode::opaque,
                .textScale = design_.accessibility().textScale()});
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(toQColor(look.labelColor, design_.scheme(), look.labelOpacity));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    const DesignContext& design_;
    NemiPillButton& button_;
    QString text_;
};

// The sunken well the exact request sits in.
class DetailsWell final : public QWidget {
public:
    DetailsWell(const DesignContext& design, QWidget* parent)
        : QWidget(parent)
        , design_(design)
    {
        design.repaintOnSchemeChange(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(toQColor(NemiPalette::bgSunken, design_.scheme()));
        painter.setPen(QPen(toQColor(NemiPalette::hairline, design_.scheme()), 1));
        painter.drawRoundedRect(box, detailsCorner, detailsCorner);
    }

private:
    const DesignContext& design_;
};

QWidget* row(QWidget& parent, QBoxLayout* layout)
{
    auto* holder = new QWidget(&parent);
    holder->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

struct ChipLook {
    QString title;
    QString symbol;
    NemiTone tone;
};

ChipLook chipLook(const std::optional<ApprovalOutcome>& outcome, bool high)
{
    if (!outcome) {
        return high ? ChipLook{QStringLiteral("High risk"), QStringLiteral("exclamationmark.triangle.fill"), NemiTone::danger}
                    : ChipLook{QStringLiteral("Needs your OK"), QStringLiteral("hand.raised.fill"), NemiTone::info};
    }
    switch (*outcome) {
    case ApprovalOutcome::approved:
        return {QStringLiteral("Approved"), QStringLiteral("checkmark.circle.fill"), NemiTone::success};
    case ApprovalOutcome::denied:
        return {QStringLiteral("Denied"), QStringLiteral("xmark.circle.fill"), NemiTone::info};
    case ApprovalOutcome::timedOut:
        return {QStringLiteral("No answer"), QStringLiteral("clock.fill"), NemiTone::warning};
    }
    return {};
}

NemiExpression expressionOf(const std::optional<ApprovalOutcome>& outcome, bool high)
{
    if (!outcome) {
        return high ? NemiExpression::worried : NemiExpression::thinking;
    }
    return *outcome == ApprovalOutcome::approved ? NemiExpression::delighted : NemiExpression::sleepy;
}

QString hintText(bool clickOnly, bool key)
{
    const QString useKeys = QStringLiteral("Click the card, or choose Review request in the Nemi menu, to use the keyboard.");
    if (!clickOnly) {
        return key ? Wording::forLinux(u"\u2318Return approves. Esc says no.") : useKeys;
    }
    const QString needsClick = QStringLiteral("Approve needs a click for this one.");
    return needsClick + u' ' + (key ? QStringLiteral("Esc says no.") : useKeys);
}

} // namespace

ApprovalCardView::ApprovalCardView(
    const DesignContext& design, ApprovalState* state, bool requiresClick, Actions actions, QWidget* parent)
    : ApprovalPaper(parent)
    , design_(design)
    , state_(state)
    , requiresClick_(requiresClick)
    , actions_(std::move(actions))
    , chipMotion_(design.timers())
{
    state_->setParent(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setGlassModeOverride(*this, NemiGlassMode::opaque);
    setAccessibleName(QStringLiteral("Approval request"));

    auto* card = new NemiCard(design, NemiCardKind::hero, 24, NemiElevation::e3, this);
    const QMargins shadow = card->overdrawMargins();
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(std::max(0, margin - shadow.left()), std::max(0, margin - shadow.top()),
        std::max(0, margin - shadow.right()), std::max(0, margin - shadow.bottom()));
    outer->addWidget(card);
    setFixedWidth(paperWidth + 2 * margin);

    auto* body = new QWidget(card);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(rowSpacing);
    card->setContent(body);

    buildHeader(*body);
    auto* sentence = new NemiText(design, state_->sentence(), NemiTextStyle::body, std::nullopt, NemiPalette::ink, body);
    stack->addWidget(sentence);
    buildDetails(*body);
    buildButtons(*body);
    // The hint line and the notice below it, whose room (the stack's
    // spacing) comes and goes with it.
    auto* footerStack = new QVBoxLayout;
    footerStack->setSpacing(0);
    QWidget* footer = row(*body, footerStack);
    hint_ = new NemiText(design, QString(), NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary, footer);
    footerStack->addWidget(hint_);
    notice_ = new NemiText(
        design, QString(), NemiTextStyle::caption, NemiFontWeight::semibold, NemiPalette::warning, footer);
    noticeReveal_ = new RevealBox(design, notice_, rowSpacing, footer);
    footerStack->addWidget(noticeReveal_);
    connect(noticeReveal_, &RevealBox::presenceChanged, this, [this] { refit(*noticeReveal_); });
    stack->addWidget(footer);

    connect(state_, &ApprovalState::outcomeChanged, this, [this] { applyOutcome(true); });
    connect(state_, &ApprovalState::detailsOpenChanged, this, [this] { applyDetails(true); });
    connect(state_, &ApprovalState::clickNoticeChanged, this, [this] { applyNotice(true); });
    connect(state_, &ApprovalState::focusRequestsChanged, this, [this] { moveFocusToDeny(); });
    applyOutcome(false);
    applyDetails(false);
    applyNotice(false);
    applyKeyState();
    refit(*this);
}

ApprovalCardView::~ApprovalCardView() = default;

bool ApprovalCardView::isHigh() const
{
    return state_->tier() == ApprovalTier::high;
}

void ApprovalCardView::buildHeader(QWidget& body)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(rowSpacing);
    QWidget* header = row(body, layout);
    mark_ = new NemiMark(design_, expressionOf(std::nullopt, isHigh()), std::nullopt, header);
    mark_->setFixedSize(markSide, markSide);
    layout->addWidget(mark_, 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(8);
    QWidget* column = row(*header, titles);
    chipHolder_ = new QWidget(column);
    auto* chipRow = new QHBoxLayout(chipHolder_);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addStretch();
    titles->addWidget(chipHolder_);
    auto* title = new NemiText(design_,
        isHigh() ? QStringLiteral("This one needs a careful yes.") : QStringLiteral("Okay if I do this?"),
        NemiTextStyle::title, std::nullopt, NemiPalette::ink, column);
    title->setHeading(true);
    titles->addWidget(title);
    layout->addWidget(column, 1);
    body.layout()->addWidget(header);
}

void ApprovalCardView::buildDetails(QWidget& body)
{
    // The room between the row and the box comes and goes with the box.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    QWidget* details = row(body, column);

    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    QWidget* disclosureRow = row(*details, line);
    // The disclosure's text lines up with the card's edge, its chevron just
    // after it: both are placed by hand in a holder as wide as they are.
    auto* disclosure = new QWidget(disclosureRow);
    details_ = new NemiPillButton(
        design_, NemiPillButtonStyle{.role = NemiPillRole::text, .size = NemiPillSize::small}, disclosure);
    details_->setText(QStringLiteral("Details"));
    details_->setAccessibleDescription(QStringLiteral("Shows the technical text of this request."));
    details_->setToolTip(QStringLiteral("The exact request, for the curious"));
    connect(details_, &QAbstractButton::clicked, this, [this] { state_->setDetailsOpen(!state_->detailsOpen()); });
    chevron_ = new DisclosureChevron(design_, *details_, disclosure);
    details_->resize(details_->sizeHint());
    const double textWidth =
        QFontMetricsF(nemiFont(pillMetrics(NemiPillSize::small).labelStyle, std::nullopt, design_.accessibility().textScale()))
            .horizontalAdvance(details_->text());
    const QRectF pill = details_->visualRect();
    const double textStart = pill.center().x() - textWidth / 2;
    details_->move(-static_cast<int>(std::lround(textStart)), 0);
    const int chevronX = static_cast<int>(std::ceil(textWidth)) + 4;
    chevron_->move(chevronX, static_cast<int>(std::lround(pill.center().y() - chevron_->height() / 2.0)));
    disclosure->setFixedSize(chevronX + chevron_->width(), details_->height());
    line->addWidget(disclosure, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addSpacing(12);
    countdown_ = new ApprovalCountdownView(design_, *state_, disclosureRow);
    line->addWidget(countdown_, 0, Qt::AlignVCenter);
    column->addWidget(disclosureRow);

    detailsBox_ = new DetailsWell(design_, details);
    auto* well = new QVBoxLayout(detailsBox_);
    well->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(detailsBox_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* text = new QLabel(state_->details());
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(nemiFont(NemiTextStyle::mono, std::nullopt, design_.accessibility().textScale()));
    text->setContentsMargins(detailsPadding, detailsPadding, detailsPadding, detailsPadding);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The well's ink follows the scheme, which can change while the card is up.
    const auto inkText = [this, text] {
        QPalette ink = text->palette();
        ink.setColor(QPalette::WindowText, toQColor(NemiPalette::ink, design_.scheme()));
        ink.setColor(QPalette::Window, Qt::transparent);
        text->setPalette(ink);
    };
    inkText();
    connect(&design_.appearance(), &Appearance::changed, text, inkText);
    text->setAutoFillBackground(false);
    scroll->setWidget(text);
    // A thin bar in the card's colours.
    new OverlayScrollBar(design_, *scroll, QMargins(0, 8, 2, 8));
    well->addWidget(scroll);
    detailsReveal_ = new RevealBox(design_, detailsBox_, 8, details);
    connect(detailsReveal_, &RevealBox::presenceChanged, this, [this](double presence) {
        // Under reduced motion the chevron keeps pointing right.
        const bool still = design_.accessibility().reducesMotion();
        static_cast<DisclosureChevron*>(chevron_)->setTurn(still ? 0.0 : std::clamp(presence, 0.0, 1.0));
        refit(*detailsReveal_);
    });
    column->addWidget(detailsReveal_);
    body.layout()->addWidget(details);
}

void ApprovalCardView::buildButtons(QWidget& body)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(12);
    buttonRow_ = row(body, layout);
    deny_ = new NemiPillButton(design_,
        NemiPillButtonStyle{.role = NemiPillRole::secondary, .size = NemiPillSize::regular, .fullWidth = true},
        buttonRow_);
    deny_->setText(QStringLiteral("Deny"));
    deny_->setAccessibleName(QStringLiteral("Deny"));
    deny_->setFocusPolicy(Qt::StrongFocus);
    connect(deny_, &QAbstractButton::clicked, this, [this] {
        if (actions_.deny) {
            actions_.deny();
        }
    });

    auto* approve = new ApproveButton(design_,
        NemiPillButtonStyle{.role = isHigh() ? NemiPillRole::destructive : NemiPillRole::primary,
            .size = NemiPillSize::regular,
            .fullWidth = true},
        buttonRow_);
    approve_ = approve;
    approve_->setText(QStringLiteral("Approve"));
    approve_->setAccessibleName(QStringLiteral("Approve"));
    approve_->setFocusPolicy(Qt::StrongFocus);
    if (requiresClick_) {
        approve_->setAccessibleDescription(QStringLiteral("Needs a click. Return will not approve this one."));
        approve_->setToolTip(QStringLiteral("Go ahead. High-risk asks need a click."));
    }
    connect(approve_, &QAbstractButton::clicked, this, [this, approve] {
        if (actions_.approve) {
            actions_.approve(approve->cause());
        }
    });
    layout->addWidget(deny_, 1);
    layout->addWidget(approve_, 1);
    body.layout()->addWidget(buttonRow_);

    const auto labelColour = [](const NemiPillButtonStyle& style) {
        return pillLook(style, NemiPillState{}).labelColor;
    };
    denyHint_ = new KeyHint(design_, QStringLiteral("esc"), labelColour(deny_->pillStyle()), deny_);
    denyLabel_ = new PillLabel(design_, *deny_, deny_->text());
    if (!requiresClick_) {
        approveHint_ = new KeyHint(design_, Wording::forLinux(u"\u2318\u21A9"), labelColour(approve_->pillStyle()), approve_);
        approveLabel_ = new PillLabel(design_, *approve_, approve_->text());
    }
    // The caps sit after the labels, wherever the buttons end up.
    deny_->installEventFilter(this);
    approve_->installEventFilter(this);
}

bool ApprovalCardView::isKey() const
{
    return window()->isActiveWindow();
}

void ApprovalCardView::applyOutcome(bool animated)
{
    const std::optional<ApprovalOutcome> outcome = state_->outcome();
    mark_->setExpression(expressionOf(outcome, isHigh()));
    const ChipLook look = chipLook(outcome, isHigh());
    chipMotion_.stop();
    delete chip_;
    chip_ = new NemiChip(design_, look.title, look.symbol, NemiChipStyle::tone(look.tone), {}, chipHolder_);
    static_cast<QBoxLayout*>(chipHolder_->layout())->insertWidget(0, chip_);
    buttonRow_->setEnabled(!outcome);
    refit(*chipHolder_);
    if (animated) {
        // The answer's chip fades in where the question's was.
        auto* effect = new TransitionEffect(chip_);
        effect->setState(0, 1, 0);
        chip_->setGraphicsEffect(effect);
        NemiChip* chip = chip_;
        chipMotion_.start(motionCurve(NemiMotion::fade, design_.accessibility().reducesMotion()),
            [effect](double progress) { effect->setState(progress, 1, 0); },
            [chip] { chip->setGraphicsEffect(nullptr); });
    }
}

void ApprovalCardView::applyKeyState()
{
    const bool key = isKey();
    hint_->setText(hintText(requiresClick_, key));
    // While a cap shows, the button's own label gives way to one drawn beside it.
    const auto showCap = [key](NemiPillButton& button, KeyHint& hint, QWidget& label, const QString& text) {
        hint.setVisible(key);
        label.setVisible(key);
        button.setText(key ? QString() : text);
    };
    showCap(*deny_, *denyHint_, *denyLabel_, QStringLiteral("Deny"));
    deny_->setToolTip(key ? QStringLiteral("Say no (Esc)") : QStringLiteral("Say no"));
    if (approveHint_) {
        showCap(*approve_, *approveHint_, *approveLabel_, QStringLiteral("Approve"));
        approve_->setToolTip(key ? Wording::forLinux(u"Go ahead (\u2318Return)") : QStringLiteral("Go ahead"));
    }
    placeKeyHints();
    // The hint line may take another number of lines.
    refit(*hint_);
}

void ApprovalCardView::applyDetails(bool animated)
{
    const bool open = state_->detailsOpen();
    details_->setAccessibleValue(open ? QStringLiteral("Shown") : QStringLiteral("Hidden"));
    if (open) {
        auto* text = detailsBox_->findChild<QLabel*>();
        const int inner = paperWidth - 2 * 24;
        const int wanted = text->heightForWidth(inner);
        detailsBox_->setFixedHeight(std::clamp(wanted, detailsMinimum, detailsMaximum));
        detailsReveal_->contentChanged();
    }
    detailsReveal_->setShown(open, animated);
}

void ApprovalCardView::applyNotice(bool animated)
{
    const std::optional<QString> notice = state_->clickNotice();
    if (notice) {
        notice_->setText(*notice);
        noticeReveal_->contentChanged();
    }
    // A notice that goes keeps its words while it fades.
    noticeReveal_->setShown(notice.has_value(), animated);
}

void ApprovalCardView::moveFocusToDeny()
{
    deny_->setFocus(Qt::OtherFocusReason);
}

void ApprovalCardView::placeKeyHints()
{
    for (const auto& [button, hint, label] :
        {std::tuple(deny_, denyHint_, denyLabel_), std::tuple(approve_, approveHint_, approveLabel_)}) {
        if (!hint) {
            continue;
        }
        const auto* text = static_cast<PillLabel*>(label);
        const QSize cap = hint->sizeHint();
        const QRectF pill = button->visualRect();
        const double width = text->textWidth();
        const double start = pill.center().x() - (width + keyHintGap + cap.width()) / 2;
        label->setGeometry(QRectF(start, pill.top(), width, pill.height()).toAlignedRect());
        hint->setGeometry(static_cast<int>(std::lround(start + width + keyHintGap)),
            static_cast<int>(std::lround(pill.center().y() - cap.height() / 2.0)), cap.width(), cap.height());
    }
}

double ApprovalCardView::chevronTurn() const
{
    return static_cast<const DisclosureChevron*>(chevron_)->turn();
}

void ApprovalCardView::refit(QWidget& changed)
{
    // Every box from the change up measures itself again now, and every
    // layout lays its rows out at once in the card's new height: no row is
    // ever drawn squeezed into the old height while the new one is on its
    // way through the event loop.
    for (QWidget* box = &changed; box && box != this; box = box->parentWidget()) {
        box->updateGeometry();
    }
    const int height = fittingHeight();
    resize(width(), height);
    layOutNow();
    if (height != lastHeight_) {
        lastHeight_ = height;
        Q_EMIT fittingHeightChanged(height);
    }
}

void ApprovalCardView::layOutNow()
{
    // Outer boxes first, so each inner one lays out the room it was just given.
    layout()->activate();
    for (QWidget* box : findChildren<QWidget*>()) {
        if (box->layout()) {
            box->layout()->activate();
        }
    }
}

QRectF ApprovalCardView::paperRect() const
{
    const auto* card = findChild<NemiCard*>();
    return card->paperRect().translated(card->pos());
}

int ApprovalCardView::fittingHeight() const
{
    return layout()->totalHeightForWidth(width());
}

bool ApprovalCardView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Every widget of a window hears when it gains or loses the keyboard.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        applyKeyState();
    }
    if (event->type() == QEvent::LayoutRequest) {
        placeKeyHints();
        // A change that did not refit the card itself.
        if (fittingHeight() != lastHeight_) {
            refit(*this);
        }
    }
    return handled;
}

bool ApprovalCardView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        placeKeyHints();
    }
    return QWidget::eventFilter(watched, event);
}

void ApprovalCardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    moveFocusToDeny();
    placeKeyHints();
}

} // namespace nemi
