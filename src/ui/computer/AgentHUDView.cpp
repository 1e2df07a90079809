#include "ui/computer/AgentHUDView.h"

#include "core/computer/AgentHUDLook.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/computer/AgentHUDModel.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/TabularDigits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace nemi {

namespace {

// The capsule's inner height: a small pill's.
constexpr int innerHeight = 36;

int ceilOf(double value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace

// The phase's dot, which a screen reader passes over.
class AgentHUDView::Dot final : public QWidget {
public:
    Dot(const DesignContext& design, const AgentHUDModel& model, QWidget* parent)
        : QWidget(parent)
        , design_(design)
        , model_(model)
    {
        setFixedSize(static_cast<int>(AgentHUDLook::dotSize), static_cast<int>(AgentHUDLook::dotSize));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(AgentHUDLook::dotColour(model_.state().phase), design_.scheme()));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    const DesignContext& design_;
    const AgentHUDModel& model_;
};

// "Step 3 of 20" in the caption style, its digits of equal width so the
// text keeps still as the step counts up.
class AgentHUDView::Counter final : public QWidget {
public:
    Counter(const DesignContext& design, QWidget* parent)
        : QWidget(parent)
        , design_(design)
    {
    }

    void setText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        const QFontMetricsF metrics(font());
        resize(ceilOf(tabularWidth(metrics, text_)), ceilOf(metrics.height()));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(toQColor(NemiPalette::inkSecondary, design_.scheme()));
        drawTabular(painter, QPointF(0, QFontMetricsF(font()).ascent()), text_);
    }

private:
    const DesignContext& design_;
    QString text_;
};

AgentHUDView::AgentHUDView(const DesignContext& design, AgentHUDModel& model, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , model_(model)
    , dot_(new Dot(design, model, this))
    , title_(new NemiText(design, QString(), NemiTextStyle::callout, NemiFontWeight::bold, NemiPalette::ink, this))
    , counter_(new Counter(design, this))
    , resume_(new NemiPillButton(design, {.role = NemiPillRole::primary, .size = NemiPillSize::small}, this))
    , stop_(new NemiPillButton(design, {.role = NemiPillRole::destructive, .size = NemiPillSize::small}, this))
{
    setGlassModeOverride(*this, NemiGlassMode::flat);
    setAccessibleName(QStringLiteral("Nemi is using the computer"));
    title_->setOneLine(Qt::ElideRight);
    counter_->setFont(nemiFont(NemiTextStyle::caption, std::nullopt, design.accessibility().textScale()));
    resume_->setText(QStringLiteral("Resume"));
    stop_->setText(QStringLiteral("Stop"));
    // Pressing the buttons does not take the keyboard from the user's app.
    resume_->setFocusPolicy(Qt::NoFocus);
    stop_->setFocusPolicy(Qt::NoFocus);
    connect(resume_, &NemiPillButton::clicked, this, [this] { model_.onResume(); });
    connect(stop_, &NemiPillButton::clicked, this, [this] { model_.onStop(); });
    connect(&model_, &AgentHUDModel::changed, this, [this] { follow(); });
    design.repaintOnSchemeChange(*this);
    follow();
}

void AgentHUDView::follow()
{
    const AgentHUDState& state = model_.state();
    title_->setText(state.title);
    const std::optional<QString> counter = AgentHUDLook::counter(state);
    counter_->setVisible(counter.has_value());
    counter_->setText(counter.value_or(QString()));
    resume_->setVisible(AgentHUDLook::showsResume(state));
    const QSize before = wanted_;
    wanted_ = QSize(arrange() + 2 * margin, innerHeight + 2 * static_cast<int>(AgentHUDLook::verticalInset) + 2 * margin);
    resize(wanted_);
    QWidget::update();
    if (wanted_ != before) {
        Q_EMIT refitted();
    }
}

int AgentHUDView::arrange()
{
    const int middle = margin + static_cast<int>(AgentHUDLook::verticalInset) + innerHeight / 2;
    int x = margin + static_cast<int>(AgentHUDLook::leadingInset);
    const auto place = [&](QWidget* piece, int width, int height) {
        piece->setGeometry(x, middle - height / 2, width, height);
        x += width + static_cast<int>(AgentHUDLook::spacing);
    };
    place(dot_, dot_->width(), dot_->height());
    place(title_, title_->sizeHint().width(), title_->sizeHint().height());
    if (counter_->isVisibleTo(this)) {
        place(counter_, counter_->width(), counter_->height());
    }
    // A pill button is larger than its pill: it lines up by the pill.
    for (NemiPillButton* button : {resume_, stop_}) {
        if (!button->isVisibleTo(this)) {
            continue;
        }
        button->resize(button->sizeHint());
        const QRectF pill = button->visualRect();
        button->move(x - static_cast<int>(std::lround(pill.left())),
            middle - static_cast<int>(std::lround(pill.center().y())));
        x += ceilOf(pill.width()) + static_cast<int>(AgentHUDLook::spacing);
    }
    x -= static_cast<int>(AgentHUDLook::spacing);
    return x - margin + static_cast<int>(AgentHUDLook::trailingInset);
}

QRectF AgentHUDView::capsuleRect() const
{
    return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
}

QSize AgentHUDView::sizeHint() const
{
    return wanted_;
}

void AgentHUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = capsuleRect();
    const double radius = capsule.height() / 2;
    const NemiHairline edge = hairline(design_.scheme(), design_.accessibility().increasesContrast());
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    painter.fillPath(path, toQColor(NemiPalette::bgElevated, design_.scheme()));
    const double inset = edge.width / 2;
    QPainterPath line;
    line.addRoundedRect(capsule.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.strokePath(line, QPen(toQColor(edge.color), edge.width));
}

} // namespace nemi
