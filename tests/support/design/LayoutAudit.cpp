#include "support/design/LayoutAudit.h"

#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/OverlayScrollBar.h"

#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace nemi::test {

namespace {

// A text cut with "…" still says something when it keeps a few letters.
constexpr int shortestCut = 40;
// Rounding of fractional text widths and half-pixel placements.
constexpr int slack = 1;

QString nameOf(const QWidget& widget)
{
    QString text;
    if (const auto* label = qobject_cast<const NemiText*>(&widget)) {
        text = label->text();
    } else if (const auto* plain = qobject_cast<const QLabel*>(&widget)) {
        text = plain->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text = button->text().isEmpty() ? button->accessibleName() : button->text();
    }
    // The view it belongs to, for finding it.
    QString owner;
    for (const QWidget* at = widget.parentWidget(); at && owner.isEmpty(); at = at->parentWidget()) {
        const QString name = QString::fromLatin1(at->metaObject()->className());
        if (name.startsWith(u"nemi::") && !name.startsWith(u"nemi::Nemi")) {
            owner = QStringLiteral(" in ") + name;
        }
    }
    return QStringLiteral("%1 '%2'%3").arg(QString::fromLatin1(widget.metaObject()->className()), text.left(48), owner);
}

// Gone from sight while a pane or page fades out, or not shown at all.
bool unseen(const QWidget& widget, const QWidget& window)
{
    if (!widget.isVisibleTo(&window)) {
        return true;
    }
    for (const QWidget* at = &widget; at && at != &window; at = at->parentWidget()) {
        if (const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(at->graphicsEffect());
            fade && fade->opacity() < 0.05) {
            return true;
        }
    }
    return false;
}

// Where a widget's words are drawn, in its own coordinates; empty for one
// that shows none.
QRect textRect(const QWidget& widget)
{
    if (const auto* text = qobject_cast<const NemiText*>(&widget)) {
        return text->text().isEmpty() ? QRect() : text->textRect().toAlignedRect();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text())) {
            return {};
        }
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        return label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text())
            & label->contentsRect().adjusted(0, -slack, 0, slack);
    }
    if (const auto* pill = qobject_cast<const NemiPillButton*>(&widget)) {
        return pill->visualRect().toAlignedRect();
    }
    return {};
}

// Why a text does not show all its words, if it does not.
QString shortfall(const QWidget& widget)
{
    if (const auto* text = qobject_cast<const NemiText*>(&widget)) {
        if (text->text().isEmpty()) {
            return {};
        }
        const int natural = text->sizeHint().width();
        if (text->oneLine()) {
            if (text->width() + slack >= natural) {
                return {};
            }
            if (*text->oneLine() == Qt::ElideNone) {
                return QStringLiteral("is %1 px wide for its %2 px line, which it may not cut")
                    .arg(text->width())
                    .arg(natural);
            }
            if (text->width() < std::min(natural, shortestCut)) {
                return QStringLiteral("is cut to %1 px of its %2 px line").arg(text->width()).arg(natural);
            }
            return {};
        }
        const int needed = text->heightForWidth(text->width());
        if (text->height() + slack < needed) {
            return QStringLiteral("shows %1 px of its %2 px of lines").arg(text->height()).arg(needed);
        }
        return {};
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text())) {
            return {};
        }
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const int needed
                = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text()).height();
            return room.height() + slack < needed
                ? QStringLiteral("shows %1 px of its %2 px of lines").arg(room.height()).arg(needed)
                : QString();
        }
        const int natural = label->fontMetrics().horizontalAdvance(label->text());
        return room.width() + slack < natural
            ? QStringLiteral("is %1 px wide for its %2 px line").arg(room.width()).arg(natural)
            : QString();
    }
    return {};
}

struct ShownText {
    const QWidget* widget;
    QRect shown;
};

bool within(const QWidget& inner, const QWidget& outer)
{
    return outer.isAncestorOf(&inner) || inner.isAncestorOf(&outer);
}

} // namespace

QRect LayoutAudit::shownPart(const QWidget& widget, const QRect& rect)
{
    const QWidget* window = widget.window();
    QRect shown(widget.mapTo(window, rect.topLeft()), rect.size());
    for (const QWidget* at = &widget; at && at != window; at = at->parentWidget()) {
        shown &= QRect(at->mapTo(window, QPoint(0, 0)), at->size());
    }
    return shown & window->rect();
}

QRect LayoutAudit::drawnRect(const QWidget& control)
{
    if (const auto* pill = qobject_cast<const NemiPillButton*>(&control)) {
        return pill->visualRect().toAlignedRect();
    }
    return control.rect();
}

QString LayoutAudit::outOfView(const QWidget& control)
{
    const QRect drawn = drawnRect(control);
    const QRect whole(control.mapTo(control.window(), drawn.topLeft()), drawn.size());
    const QRect shown = shownPart(control, drawn);
    if (shown.adjusted(-slack, -slack, slack, slack).contains(whole)) {
        return {};
    }
    return QStringLiteral("%1 shows %2x%3 of its %4x%5 at (%6, %7)")
        .arg(nameOf(control))
        .arg(shown.width())
        .arg(shown.height())
        .arg(whole.width())
        .arg(whole.height())
        .arg(whole.x())
        .arg(whole.y());
}

QString LayoutAudit::outOfReach(QWidget& control)
{
    const QString hidden = outOfView(control);
    if (hidden.isEmpty()) {
        return {};
    }
    QAbstractScrollArea* area = nullptr;
    for (QWidget* at = control.parentWidget(); at && !area; at = at->parentWidget()) {
        if (auto* scroll = qobject_cast<QAbstractScrollArea*>(at->parentWidget()); scroll && scroll->viewport() == at) {
            area = scroll;
        }
    }
    if (!area) {
        return hidden + QStringLiteral(", and nothing scrolls it into view");
    }
    // The bar a person sees: the design's stands over the page, the area's
    // own only keeps its range.
    QScrollBar* shown = OverlayScrollBar::of(*area);
    QScrollBar* bar = shown ? shown : area->verticalScrollBar();
    if (!bar->isVisibleTo(control.window()) || bar->maximum() == 0) {
        return hidden + QStringLiteral(", and its scroll area shows no bar");
    }
    auto* scroll = qobject_cast<QScrollArea*>(area);
    if (!scroll) {
        return {};
    }
    const int before = bar->value();
    scroll->ensureWidgetVisible(&control, 0, 0);
    const QString scrolled = outOfView(control);
    bar->setValue(before);
    return scrolled.isEmpty() ? QString() : hidden + QStringLiteral(", and scrolling does not bring it in");
}

QStringList LayoutAudit::faults(QWidget& window)
{
    QStringList found;
    std::vector<ShownText> texts;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || unseen(*widget, window)) {
            continue;
        }
        if (const QString cut = shortfall(*widget); !cut.isEmpty()) {
            found << nameOf(*widget) + QStringLiteral(" ") + cut;
        }
        if (const QRect drawn = textRect(*widget); !drawn.isEmpty()) {
            if (const QRect shown = shownPart(*widget, drawn); !shown.isEmpty()) {
                texts.push_back({widget, shown});
            }
        }
        if (qobject_cast<NemiPillButton*>(widget)) {
            if (const QString reach = outOfReach(*widget); !reach.isEmpty()) {
                found << reach;
            }
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (within(*texts[i].widget, *texts[j].widget)) {
                continue;
            }
            const QRect both = texts[i].shown & texts[j].shown;
            if (both.width() > 2 * slack && both.height() > 2 * slack) {
                found << QStringLiteral("%1 and %2 overlap over %3x%4 at (%5, %6)")
                             .arg(nameOf(*texts[i].widget), nameOf(*texts[j].widget))
                             .arg(both.width())
                             .arg(both.height())
                             .arg(both.x())
                             .arg(both.y());
            }
        }
    }
    return found;
}

} // namespace nemi::test
