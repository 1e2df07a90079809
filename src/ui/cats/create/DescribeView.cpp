#include "ui/cats/create/DescribeView.h"

#include "model/AppModel.h"
#include "model/ports/CatStudioPort.h"
#include "model/ports/ToastPort.h"
#include "platform/FilePicker.h"
#include "ui/account/NemiDisabled.h"
#include "ui/cats/create/PhotoWell.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFlowLayout.h"
#include "ui/design/NemiFocusBinding.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/NemiText.h"
#include "ui/design/SymbolCatalog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nemi {

namespace {

constexpr double kFormPadding = 24;
constexpr int kFieldsMinimum = 260;

// Spaces and tabs only: a line break is text.
QString trimmedBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from])) {
        ++from;
    }
    while (to > from && blank(text[to - 1])) {
        --to;
    }
    return text.mid(from, to - from);
}

// A symbol drawn in a colour of the palette, for a line of text beside it.
class DescribeGlyph final : public QWidget {
public:
    DescribeGlyph(const DesignContext& design, QString symbol, int side, NemiPalette color, QWidget* parent)
        : QWidget(parent)
        , design_(design)
        , symbol_(std::move(symbol))
        , color_(color)
    {
        setFixedSize(side, side);
        design.repaintOnSchemeChange(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolCatalog::paint(painter, symbol_, QRectF(rect()), toQColor(color_, design_.scheme()));
    }

private:
    const DesignContext& design_;
    QString symbol_;
    NemiPalette color_;
};

NemiText* overline(const DesignContext& design, const QString& text, QWidget* parent)
{
    auto* label = new NemiText(design, text, NemiTextStyle::overline, std::nullopt, NemiPalette::inkSecondary, parent);
    label->setContentsMargins(0, 4, 0, 0);
    return label;
}

QWidget* flowOf(const std::vector<NemiChip*>& chips, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* flow = new NemiFlowLayout(8, 8, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    for (NemiChip* chip : chips) {
        chip->setParent(holder);
        flow->addWidget(chip);
    }
    return holder;
}

} // namespace

const std::array<QString, 5>& DescribeView::ideas()
{
    static const std::array<QString, 5> kIdeas = {
        QStringLiteral("Ginger tabby with white socks"),
        QStringLiteral("Fluffy grey Persian, copper eyes"),
        QStringLiteral("Sleek black cat, green eyes"),
        QStringLiteral("Calico with a pink nose"),
        QStringLiteral("Siamese with deep blue eyes"),
    };
    return kIdeas;
}

DescribeView::DescribeView(Parts parts, QWidget* parent)
    : QWidget(parent)
    , p_(std::move(parts))
{
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 4, 0, 4);
    stack->setSpacing(20);

    auto* card = new NemiCard(p_.design, NemiCardKind::hero, kFormPadding, NemiElevation::e1, column);
    auto* form = new QWidget(card);
    sides_ = new QBoxLayout(QBoxLayout::LeftToRight, form);
    sides_->setContentsMargins(0, 0, 0, 0);
    sides_->setSpacing(24);
    sides_->addWidget(buildFields(), 1, Qt::AlignTop);
    well_ = new PhotoWell(p_.design,
        PhotoWell::Actions{
            .choose = [this] { choosePhoto(); },
            .remove = [this] { setPhoto(std::nullopt); },
            .drop = [this](const QMimeData& mime) { return drop(mime); },
        },
        form);
    sides_->addWidget(well_, 0, Qt::AlignTop | Qt::AlignLeft);
    card->setContent(form);
    stack->addWidget(card);
    stack->addStretch(1);
    // The form scrolls; the estimate and the button that starts follow it and
    // stay in sight.
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(12);
    QScrollArea* scrolled = NemiScroll::around(p_.design, column, this);
    NemiScroll::fitToPage(*scrolled);
    whole->addWidget(scrolled, NemiScroll::fillsFirst);
    whole->addWidget(buildFooter());
    whole->addStretch(1);

    // The step comes back as it was left.
    const CreateDraft& draft = p_.model.createDraft();
    name_->setText(draft.name);
    description_->setText(draft.description);
    if (draft.photoData) {
        well_->setPhoto(QImage::fromData(*draft.photoData));
    }
    connect(name_, &NemiPillField::textChanged, this, [this](const QString& text) { p_.model.createDraft().name = text; });
    connect(description_, &NemiPillField::textChanged, this, [this](const QString& text) {
        p_.model.createDraft().description = text;
        refreshStart();
    });
    connect(&p_.model.studio(), &CatStudioPort::busyChanged, this, &DescribeView::refreshStart);
    refreshStart();
}

DescribeView::~DescribeView() = default;

QWidget* DescribeView::buildFields()
{
    auto* fields = new QWidget(this);
    fields->setMinimumWidth(kFieldsMinimum);
    fields->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(overline(p_.design, QStringLiteral("Name"), fields));
    name_ = new NemiPillField(p_.design, QStringLiteral("Name"), NemiFieldKind::text, Qt::Horizontal, fields);
    name_->setPrompt(QStringLiteral("Mochi"));
    name_->setSystemImage(QStringLiteral("pawprint.fill"));
    column->addWidget(name_);

    column->addWidget(overline(p_.design, QStringLiteral("What does it look like?"), fields));
    description_ = new NemiPillField(p_.design, QStringLiteral("What it looks like"), NemiFieldKind::text, Qt::Vertical,
        fields);
    description_->setPrompt(QStringLiteral("Coat, eyes, build…"));
    description_->setLineLimit(3, 6);
    column->addWidget(description_);

    const auto focusDescription = [this] {
        description_->focusBinding().setValue(true);
        // The binding may have stayed set while the keyboard went elsewhere.
        if (!description_->editor()->hasFocus()) {
            description_->editor()->setFocus(Qt::OtherFocusReason);
        }
    };
    // Return in the name moves on to the description, nothing more.
    name_->setOnSubmit(focusDescription);
    // Return in the description is the step's default action; Shift or Alt
    // with it starts a new line.
    description_->setOnSubmit([this] {
        if (startButton_->isEnabled() && !startGate_->isHeld()) {
            start();
        }
    });

    column->addWidget(new NemiText(p_.design, QStringLiteral("Need an idea? Tap one to start from it."),
        NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary, fields));
    for (const QString& idea : ideas()) {
        chips_.push_back(new NemiChip(p_.design, idea, std::nullopt, NemiChipStyle::outline(), [this, idea, focusDescription] {
            description_->setText(idea);
            focusDescription();
        }));
    }
    column->addWidget(flowOf(chips_, fields));
    return fields;
}

QWidget* DescribeView::buildFooter()
{
    auto* footer = new QWidget(this);
    footer_ = new QBoxLayout(QBoxLayout::LeftToRight, footer);
    footer_->setContentsMargins(0, 0, 0, 0);
    footer_->setSpacing(12);

    estimate_ = new QWidget(footer);
    auto* estimate = new QVBoxLayout(estimate_);
    estimate->setContentsMargins(0, 0, 0, 0);
    estimate->setSpacing(8);
    estimate->addWidget(flowOf({new NemiChip(p_.design, QStringLiteral("About 15 minutes"), QStringLiteral("clock.fill"),
                                   NemiChipStyle::outline())},
        estimate_));
    auto* note = new QWidget(estimate_);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(6);
    noteRow->addWidget(new DescribeGlyph(p_.design, QStringLiteral("sparkles"), 12, NemiPalette::inkSecondary, note));
    noteRow->addWidget(new NemiText(p_.design, QStringLiteral("You can close Nemi while it works."), NemiTextStyle::caption,
        std::nullopt, NemiPalette::inkSecondary, note));
    noteRow->addStretch(1);
    estimate->addWidget(note);
    footer_->addWidget(estimate_, 0, Qt::AlignTop);
    footer_->addSpacing(16);
    footer_->addStretch(1);

    startPill_ = new QWidget(footer);
    auto* pill = new QHBoxLayout(startPill_);
    pill->setContentsMargins(0, 0, 0, 0);
    pill->setSpacing(12);
    busy_ = new NemiText(p_.design, QString(), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary, startPill_);
    busy_->setOneLine(Qt::ElideRight);
    pill->addWidget(busy_, 0, Qt::AlignVCenter);
    startButton_ = new NemiPillButton(p_.design,
        NemiPillButtonStyle{.role = NemiPillRole::primary, .size = NemiPillSize::large}, startPill_);
    startButton_->setText(QStringLiteral("Show me the poses"));
    connect(startButton_, &QAbstractButton::clicked, this, &DescribeView::start);
    startGate_ = new NemiDisabled(p_.design, startButton_, [this] { return startButton_->overdrawMargins(); }, startPill_);
    pill->addWidget(startGate_, 0, Qt::AlignVCenter);
    footer_->addWidget(startPill_, 0, Qt::AlignTop);
    return footer;
}

bool DescribeView::canStart() const
{
    return !trimmedBlanks(description_->text()).isEmpty() || p_.model.createDraft().photoData.has_value();
}

void DescribeView::start()
{
    QString name = trimmedBlanks(name_->text());
    if (name.isEmpty()) {
        name = QStringLiteral("New cat");
    }
    p_.model.studio().start(name, description_->text(), p_.model.createDraft().photoData);
}

void DescribeView::choosePhoto()
{
    QPointer<DescribeView> self(this);
    p_.files.pickPicture(*this, [self](std::optional<QString> path) {
        if (self && path) {
            self->take(PhotoIntake::LocalFile{*path});
        }
    });
}

bool DescribeView::drop(const QMimeData& mime)
{
    if (mime.formats().isEmpty()) {
        return false;
    }
    if (std::optional<PhotoIntake::Source> source = PhotoIntake::fromDrop(mime)) {
        take(std::move(*source));
    } else {
        accept(std::nullopt);
    }
    return true;
}

void DescribeView::take(PhotoIntake::Source source)
{
    ++taking_;
    well_->setTaking(true);
    // Only the GUI thread looks at the view: the answer is posted to the
    // application, which outlives both, and dropped when the view has gone.
    p_.elsewhere([self = QPointer<DescribeView>(this), source = std::move(source)]() mutable {
        std::optional<QByteArray> jpeg = PhotoIntake::jpeg(source);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = std::move(self), jpeg = std::move(jpeg)] {
                if (!self) {
                    return;
                }
                --self->taking_;
                self->well_->setTaking(self->taking_ > 0);
                self->accept(jpeg);
            },
            Qt::QueuedConnection);
    });
}

void DescribeView::accept(const std::optional<QByteArray>& jpeg)
{
    if (jpeg) {
        setPhoto(*jpeg);
        return;
    }
    p_.model.toasts().show(NemiToastMessage{
        .text = QStringLiteral("That didn't look like a photo. Try a JPEG or PNG."),
        .systemImage = QStringLiteral("exclamationmark.triangle.fill"),
        .tone = NemiTone::warning,
    });
}

void DescribeView::setPhoto(std::optional<QByteArray> jpeg)
{
    well_->setPhoto(jpeg ? QImage::fromData(*jpeg) : QImage());
    p_.model.createDraft().photoData = std::move(jpeg);
    refreshStart();
}

void DescribeView::refreshStart()
{
    const std::optional<QString> busy = p_.model.studio().busy();
    busy_->setText(busy.value_or(QString()));
    busy_->setVisible(busy.has_value());
    startButton_->setLoading(busy.has_value());
    startButton_->setEnabled(!busy);
    startGate_->setHeld(!canStart(), QStringLiteral("Add a description or a photo to continue."));
}

bool DescribeView::isSideBySide() const
{
    return sides_->direction() == QBoxLayout::LeftToRight;
}

void DescribeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DescribeView::arrange()
{
    // The first arrangement that fits the width: side by side, else stacked.
    const int formWidth = width() - 2 * static_cast<int>(kFormPadding) - 16;
    const bool sideBySide = formWidth >= kFieldsMinimum + sides_->spacing() + well_->width();
    sides_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const bool footerRow
        = estimate_->sizeHint().width() + 16 + footer_->spacing() * 2 + startPill_->sizeHint().width() <= width();
    footer_->setDirection(footerRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace nemi
