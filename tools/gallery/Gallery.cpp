#include "gallery/Gallery.h"

#include "gallery/Stage.h"

#include "core/design/NemiExpression.h"
#include "core/design/NemiGradient.h"
#include "core/design/NemiTextStyle.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/IndicatorPainter.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiMarkCache.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToast.h"
#include "ui/design/StyledText.h"
#include "ui/design/SymbolCatalog.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace nemi::gallery {

namespace {

void label(QPainter& painter, const QRectF& box, const QString& text, ColorScheme scheme)
{
    StyledText(text, typeSetting(NemiTextStyle::caption, std::nullopt, 1.0))
        .draw(painter, box, toQColor(NemiPalette::inkSecondary, scheme), Qt::AlignLeft, false);
}

QImage sheet(QSize size, ColorScheme scheme)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop(scheme));
    return image;
}

const std::array<NemiPillRole, 6> roles = {NemiPillRole::primary, NemiPillRole::secondary, NemiPillRole::deep,
    NemiPillRole::positive, NemiPillRole::destructive, NemiPillRole::text};
const std::array<NemiPillSize, 4> sizes = {NemiPillSize::small, NemiPillSize::regular, NemiPillSize::large, NemiPillSize::hero};

} // namespace

QString nameOf(PillState state)
{
    switch (state) {
    case PillState::normal:
        return QStringLiteral("normal");
    case PillState::pressed:
        return QStringLiteral("pressed");
    case PillState::focused:
        return QStringLiteral("focused");
    case PillState::disabled:
        return QStringLiteral("disabled");
    case PillState::loading:
        return QStringLiteral("loading");
    case PillState::loadingDisabled:
        return QStringLiteral("loading, disabled");
    }
    return {};
}

QString nameOf(NemiGlassMode mode)
{
    switch (mode) {
    case NemiGlassMode::glass:
        return QStringLiteral("glass");
    case NemiGlassMode::frosted:
        return QStringLiteral("frosted");
    case NemiGlassMode::opaque:
        return QStringLiteral("opaque");
    case NemiGlassMode::flat:
        return QStringLiteral("flat");
    }
    return {};
}

QString nameOf(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

QString nameOf(NemiPillRole role)
{
    switch (role) {
    case NemiPillRole::primary:
        return QStringLiteral("primary");
    case NemiPillRole::secondary:
        return QStringLiteral("secondary");
    case NemiPillRole::deep:
        return QStringLiteral("deep");
    case NemiPillRole::positive:
        return QStringLiteral("positive");
    case NemiPillRole::destructive:
        return QStringLiteral("destructive");
    case NemiPillRole::text:
        return QStringLiteral("text");
    }
    return {};
}

QString nameOf(NemiPillSize size)
{
    switch (size) {
    case NemiPillSize::small:
        return QStringLiteral("small");
    case NemiPillSize::regular:
        return QStringLiteral("regular");
    case NemiPillSize::large:
        return QStringLiteral("large");
    case NemiPillSize::hero:
        return QStringLiteral("hero");
    }
    return {};
}

QColor backdrop(ColorScheme scheme)
{
    return toQColor(NemiPalette::bg, scheme);
}

Rendered renderPill(const DesignContext& design, const PillCell& cell)
{
    const SchemeScope scope(design, cell.scheme);
    Stage stage(cell.scheme, cell.mode);
    auto* button = new NemiPillButton(design,
        NemiPillButtonStyle{cell.role, cell.size, cell.iconOnly, false,
            cell.state == PillState::loading || cell.state == PillState::loadingDisabled},
        &stage);
    if (cell.iconOnly) {
        button->setSymbol(cell.symbol);
        button->setAccessibleName(cell.text);
    } else {
        button->setText(cell.text);
    }
    button->setEnabled(cell.state != PillState::disabled && cell.state != PillState::loadingDisabled);
    button->setDown(cell.state == PillState::pressed);
    button->resize(button->sizeHint());
    stage.resize(button->size());
    if (cell.state == PillState::focused) {
        // The ring follows keyboard focus, which only an active window has,
        // as the Tab key moves it.
        stage.show();
        QApplication::setActiveWindow(&stage);
        stage.setAttribute(Qt::WA_KeyboardFocusChange);
        button->setFocus(Qt::TabFocusReason);
    }
    Rendered out{stage.picture(), button->visualRect(), button->hitRect()};
    stage.hide();
    return out;
}

Rendered renderToast(const DesignContext& design, const NemiToastMessage& message, ColorScheme scheme, NemiGlassMode mode)
{
    const SchemeScope scope(design, scheme);
    Stage stage(scheme, mode);
    auto* toast = new NemiToast(design, message, &stage);
    toast->setMaximumPillWidth(480);
    toast->resize(toast->sizeHint());
    stage.resize(toast->size());
    return {stage.picture(), toast->pillRect(), QRect()};
}

QImage pillSheet(const DesignContext& design, ColorScheme scheme, NemiGlassMode mode)
{
    constexpr int cellWidth = 230;
    constexpr int cellHeight = 132;
    constexpr int headerHeight = 28;
    constexpr int rowLabel = 130;
    const int columns = static_cast<int>(pillStates.size()) + 1;
    QImage image = sheet(QSize(rowLabel + columns * cellWidth, headerHeight + static_cast<int>(roles.size() * sizes.size()) * cellHeight), scheme);
    QPainter painter(&image);
    for (int c = 0; c < columns; ++c) {
        const QString title = c < static_cast<int>(pillStates.size()) ? nameOf(pillStates[static_cast<std::size_t>(c)])
                                                                     : QStringLiteral("icon only");
        label(painter, QRectF(rowLabel + c * cellWidth + 8, 4, cellWidth - 16, 20), title, scheme);
    }
    int row = 0;
    for (const NemiPillRole role : roles) {
        for (const NemiPillSize size : sizes) {
            const int top = headerHeight + row * cellHeight;
            label(painter, QRectF(8, top, rowLabel - 8, cellHeight), nameOf(role) + u' ' + nameOf(size), scheme);
            for (int c = 0; c < columns; ++c) {
                PillCell cell;
                cell.role = role;
                cell.size = size;
                cell.scheme = scheme;
                cell.mode = mode;
                cell.iconOnly = c == static_cast<int>(pillStates.size());
                cell.state = cell.iconOnly ? PillState::normal : pillStates[static_cast<std::size_t>(c)];
                const Rendered pill = renderPill(design, cell);
                const QPointF at(rowLabel + c * cellWidth + (cellWidth - pill.image.width()) / 2.0,
                    top + (cellHeight - pill.image.height()) / 2.0);
                painter.drawImage(at, pill.image);
            }
            ++row;
        }
    }
    return image;
}

QImage toastSheet(const DesignContext& design, ColorScheme scheme, NemiGlassMode mode)
{
    std::vector<NemiToastMessage> messages;
    const auto add = [&](QString text, QString symbol, std::optional<NemiTone> tone, std::optional<QString> action) {
        NemiToastMessage message;
        message.text = std::move(text);
        message.systemImage = std::move(symbol);
        message.tone = tone;
        message.actionTitle = std::move(action);
        if (message.actionTitle) {
            message.action = [] {};
        }
        messages.push_back(std::move(message));
    };
    add(QStringLiteral("Chat deleted."), QStringLiteral("trash.fill"), std::nullopt, QStringLiteral("Undo"));
    add(QStringLiteral("You're signed in."), QStringLiteral("checkmark.circle.fill"), NemiTone::success, std::nullopt);
    add(QStringLiteral("Denied because there was no answer."), QStringLiteral("clock.fill"), NemiTone::warning, std::nullopt);
    add(QStringLiteral("That didn't look like a photo. Try a JPEG or PNG."), QStringLiteral("exclamationmark.triangle.fill"),
        NemiTone::danger, std::nullopt);
    add(QStringLiteral("Copied."), QStringLiteral("doc.on.doc.fill"), NemiTone::info, std::nullopt);
    add(QStringLiteral("Nemi does things on its own now. You can switch that off in Settings, and switch it back on "
                       "whenever you like."),
        QStringLiteral("checkmark.circle.fill"), NemiTone::success, std::nullopt);

    std::vector<Rendered> toasts;
    int height = 8;
    int width = 0;
    for (const auto& message : messages) {
        toasts.push_back(renderToast(design, message, scheme, mode));
        height += toasts.back().image.height();
        width = std::max(width, toasts.back().image.width());
    }
    QImage image = sheet(QSize(width + 16, height + 8), scheme);
    QPainter painter(&image);
    int y = 8;
    for (const auto& toast : toasts) {
        painter.drawImage(QPointF(8 + (width - toast.image.width()) / 2.0, y), toast.image);
        y += toast.image.height();
    }
    return image;
}

QImage indicatorSheet(const DesignContext& design, ColorScheme scheme)
{
    const SchemeScope scope(design, scheme);
    constexpr int cell = 90;
    const std::array<double, 6> times = {0.0, 0.16, 0.32, 0.48, 0.7, 0.9};
    QImage image = sheet(QSize(40 + static_cast<int>(times.size() + 1) * cell, 3 * cell + 40), scheme);
    QPainter painter(&image);
    label(painter, QRectF(8, 4, 400, 20), QStringLiteral("paw spinner at t = 0, 0.16, 0.32, 0.48, 0.7, 0.9 s; still"), scheme);
    for (std::size_t i = 0; i <= times.size(); ++i) {
        const std::optional<double> t = i < times.size() ? std::optional(times[i]) : std::nullopt;
        paintPaw(painter, QRectF(30 + i * cell, 34, 48, 48), toQColor(NemiPalette::brandText, scheme), t);
    }
    label(painter, QRectF(8, cell + 24, 400, 20), QStringLiteral("spinner sizes 19, 21, 24, 30"), scheme);
    int x = 30;
    for (const int side : {19, 21, 24, 30}) {
        paintPaw(painter, QRectF(x, cell + 54, side, side), toQColor(NemiPalette::ink, scheme), 0.2);
        x += cell;
    }
    label(painter, QRectF(8, 2 * cell + 24, 400, 20), QStringLiteral("typing pill"), scheme);
    NemiTypingPill typing(design, QStringLiteral("Nemi is writing…"));
    typing.resize(typing.sizeHint());
    typing.render(&painter, QPoint(20, 2 * cell + 44), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage symbolSheet(const DesignContext& design, ColorScheme scheme)
{
    Q_UNUSED(design);
    const QStringList names = SymbolCatalog::names();
    constexpr int columns = 6;
    constexpr int cellWidth = 240;
    constexpr int cellHeight = 44;
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    QImage image = sheet(QSize(columns * cellWidth, rows * cellHeight + 16), scheme);
    QPainter painter(&image);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int c = static_cast<int>(i % columns);
        const int r = static_cast<int>(i / columns);
        const QRectF box(8 + c * cellWidth, 8 + r * cellHeight, 28, 28);
        SymbolCatalog::paint(painter, names[i], box, toQColor(NemiPalette::ink, scheme));
        label(painter, QRectF(box.right() + 8, box.top(), cellWidth - 48, 28), names[i], scheme);
    }
    return image;
}

QImage typeSheet(const DesignContext& design, ColorScheme scheme)
{
    const double textScale = design.accessibility().textScale();
    QImage image = sheet(QSize(900, 620), scheme);
    QPainter painter(&image);
    double y = 12;
    for (const NemiTextStyle style : allCases<NemiTextStyle>) {
        const StyledText text(rawValue(style) + QStringLiteral(": Nemi naps on your windows. Ready?"),
            typeSetting(style, std::nullopt, textScale));
        const QSizeF size = text.wrappedSize(860);
        text.draw(painter, QRectF(20, y, 860, size.height()), toQColor(NemiPalette::ink, scheme), Qt::AlignLeft, true);
        y += size.height() + 14;
    }
    const StyledText wrapped(QStringLiteral("body, wrapped: a longer paragraph shows the extra line spacing of the body "
                                            "style, three points between lines at the normal text size, so that "
                                            "several lines read easily."),
        typeSetting(NemiTextStyle::body, std::nullopt, textScale));
    const QSizeF size = wrapped.wrappedSize(420);
    wrapped.draw(painter, QRectF(20, y, 420, size.height()), toQColor(NemiPalette::inkSecondary, scheme), Qt::AlignLeft, true);
    return image;
}

QImage paletteSheet(const DesignContext& design, ColorScheme scheme)
{
    Q_UNUSED(design);
    constexpr int swatch = 120;
    QImage image = sheet(QSize(5 * swatch + 20, 5 * 70 + 9 * 40 + 40), scheme);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    int i = 0;
    for (const NemiPalette colour : allCases<NemiPalette>) {
        const QRectF box(10 + (i % 5) * swatch, 10 + (i / 5) * 70, swatch - 12, 36);
        painter.setPen(QPen(toQColor(NemiPalette::hairline, scheme), 1));
        painter.setBrush(toQColor(colour, scheme));
        painter.drawRoundedRect(box, 8, 8);
        label(painter, QRectF(box.left(), box.bottom() + 2, box.width(), 18), rawValue(colour), scheme);
        ++i;
    }
    double y = 10 + 5 * 70 + 10;
    for (const NemiGradient gradient : allCases<NemiGradient>) {
        const QRectF box(10, y, 300, 28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(linearGradient(gradient, scheme, box.topLeft(), box.topRight()));
        painter.drawRoundedRect(box, 8, 8);
        label(painter, QRectF(box.right() + 12, y, 200, 28), rawValue(gradient), scheme);
        y += 40;
    }
    return image;
}

QImage markSheet(const DesignContext& design, ColorScheme scheme)
{
    const std::array<int, 5> sides = {256, 128, 64, 44, 22};
    constexpr int gap = 24;
    constexpr int labelHeight = 22;
    int width = gap;
    for (const int side : sides) {
        width += side + gap;
    }
    const int rowHeight = sides.front() + labelHeight + gap;
    QImage image = sheet(QSize(width + 110, gap + static_cast<int>(allCases<NemiExpression>.size()) * rowHeight), scheme);
    QPainter painter(&image);
    int top = gap;
    for (const NemiExpression expression : allCases<NemiExpression>) {
        label(painter, QRectF(gap, top, 200, labelHeight), rawValue(expression), scheme);
        int x = gap;
        for (const int side : sides) {
            const QImage& mark = design.marks().image(expression, side, 1.0);
            painter.drawImage(QPointF(x, top + labelHeight + (sides.front() - side) / 2.0), mark);
            x += side + gap;
        }
        top += rowHeight;
    }
    return image;
}

Result<QStringList> writeSchemeSheets(
    const QString& folder, const QString& name, const std::function<QImage(ColorScheme)>& draw)
{
    QStringList written;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString path = QDir(folder).filePath(name + u'-' + nameOf(scheme) + QStringLiteral(".png"));
        if (!draw(scheme).save(path, "PNG")) {
            return failure(QStringLiteral("Could not write %1.").arg(path));
        }
        written.push_back(path);
    }
    return written;
}

Result<QStringList> writeGallery(const DesignContext& design, const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        return failure(QStringLiteral("Could not make the folder %1.").arg(folder));
    }
    QStringList written;
    const auto save = [&](const QImage& image, const QString& name) -> bool {
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (!image.save(path, "PNG")) {
            return false;
        }
        written.push_back(path);
        return true;
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString suffix = u'-' + nameOf(scheme);
        bool ok = true;
        for (const NemiGlassMode mode : drawnModes) {
            ok = ok && save(pillSheet(design, scheme, mode), QStringLiteral("pills-") + nameOf(mode) + suffix);
            ok = ok && save(toastSheet(design, scheme, mode), QStringLiteral("toasts-") + nameOf(mode) + suffix);
        }
        ok = ok && save(indicatorSheet(design, scheme), QStringLiteral("indicators") + suffix);
        ok = ok && save(symbolSheet(design, scheme), QStringLiteral("symbols") + suffix);
        ok = ok && save(typeSheet(design, scheme), QStringLiteral("type") + suffix);
        ok = ok && save(paletteSheet(design, scheme), QStringLiteral("palette") + suffix);
        ok = ok && save(markSheet(design, scheme), QStringLiteral("marks") + suffix);
        ok = ok && save(fieldSheet(design, scheme), QStringLiteral("fields") + suffix);
        ok = ok && save(controlSheet(design, scheme), QStringLiteral("controls") + suffix);
        ok = ok && save(chipSheet(design, scheme), QStringLiteral("chips") + suffix);
        ok = ok && save(surfaceSheet(design, scheme), QStringLiteral("surfaces") + suffix);
        ok = ok && save(backgroundSheet(design, scheme), QStringLiteral("backgrounds") + suffix);
        ok = ok && save(emptyStateSheet(design, scheme), QStringLiteral("empty-states") + suffix);
        if (!ok) {
            return failure(QStringLiteral("Could not write the gallery into %1.").arg(folder));
        }
    }
    return written;
}

} // namespace nemi::gallery
