#include "ui/home/RenameRow.h"

#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/home/ConversationRowStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace nemi {

namespace {

// Room around the pill for the ring, which lies outside it.
constexpr int ringRoom = 3;

} // namespace

RenameRow::RenameRow(const DesignContext& design, const QString& text, std::function<void()> commit,
    std::function<void()> cancel, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , field_(new QLineEdit(text, this))
    , commit_(std::move(commit))
    , cancel_(std::move(cancel))
{
    using S = ConversationRowStyle;
    field_->setPlaceholderText(QStringLiteral("Chat name"));
    field_->setAccessibleName(QStringLiteral("Chat name"));
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setFont(nemiFont(NemiTextStyle::callout, NemiFontWeight::bold));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    field_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(static_cast<int>(S::paddingX) + ringRoom, ringRoom, static_cast<int>(S::paddingX) + ringRoom, ringRoom);
    layout->addWidget(field_);
    setFocusProxy(field_);
    connect(field_, &QLineEdit::returnPressed, this, [this] { commit_(); });
    const auto recolour = [this] {
        QPalette colours = field_->palette();
        colours.setColor(QPalette::Text, toQColor(NemiPalette::ink, design_.scheme()));
        colours.setColor(QPalette::PlaceholderText, toQColor(NemiPalette::inkSecondary, design_.scheme()));
        field_->setPalette(colours);
    };
    recolour();
    design_.repaintOnSchemeChange(*this);
    connect(&design_.appearance(), &Appearance::changed, this, recolour);
}

QString RenameRow::text() const
{
    return field_->text();
}

QSize RenameRow::sizeHint() const
{
    return {200, static_cast<int>(ConversationRowStyle::minHeight) + 2 * ringRoom};
}

void RenameRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(ringRoom, ringRoom, -ringRoom, -ringRoom);
    painter.fillPath(ConversationRowStyle::outline(pill), toQColor(NemiPalette::bgSunken, design_.scheme()));
    // Always drawn: this is the row being edited, whether or not it has the
    // keyboard right now.
    ConversationRowStyle::paintRing(painter, pill, design_.scheme());
}

void RenameRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    field_->setFocus(Qt::OtherFocusReason);
}

bool RenameRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel_();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nemi
