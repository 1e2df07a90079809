#include "gallery/Gallery.h"

#include "gallery/Stage.h"
#include "core/design/NemiBackdrop.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiFlowLayout.h"
#include "ui/design/NemiFocusBinding.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiSegmentedPills.h"
#include "ui/design/NemiSidebarRow.h"
#include "ui/design/NemiSwitch.h"
#include "ui/design/NemiText.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace nemi::gallery {

namespace {

using Cells = std::vector<std::pair<QString, QImage>>;

// The design with some accessibility settings forced on, for as long as it lives.
struct ForcedDesign {
    ForcedDesign(const DesignContext& design, bool contrast, bool transparency)
        : settings(design.accessibility())
        , context(design.appearance(), settings, design.haptics(), design.timers())
    {
        settings.contrast = contrast;
        settings.transparency = transparency;
    }

    ForcedAccessibility settings;
    DesignContext context;
};

void hover(QWidget& widget)
{
    QEnterEvent enter(QPointF(widget.width() / 2.0, widget.height() / 2.0), QPointF(), QPointF());
    QApplication::sendEvent(&widget, &enter);
}

std::vector<NemiSegment> appearanceSegments()
{
    return {{0, QStringLiteral("Light"), QStringLiteral("sun.max.fill")},
        {1, QStringLiteral("Dark"), QStringLiteral("moon.fill")},
        {2, QStringLiteral("System"), QStringLiteral("circle.lefthalf.filled")}};
}

} // namespace

QString nameOf(ControlState state)
{
    switch (state) {
    case ControlState::normal:
        return QStringLiteral("normal");
    case ControlState::hovered:
        return QStringLiteral("hovered");
    case ControlState::pressed:
        return QStringLiteral("pressed");
    case ControlState::focused:
        return QStringLiteral("focused");
    case ControlState::disabled:
        return QStringLiteral("disabled");
    }
    return {};
}

Rendered renderField(const DesignContext& design, const FieldCell& cell)
{
    const SchemeScope scope(design, cell.scheme);
    Stage stage(cell.scheme, NemiGlassMode::frosted);
    auto* field = new NemiPillField(design, cell.title, cell.kind, cell.axis, &stage);
    field->setPrompt(cell.prompt);
    field->setSystemImage(cell.symbol);
    field->setLineLimit(1, 4);
    field->setText(cell.text);
    if (cell.revealed) {
        field->revealButton()->click();
        field->focusBinding().setValue(false);
    }
    field->resize(cell.width, field->heightForWidth(cell.width));
    const QImage image = stage.shoot(*field, cell.focused ? field : nullptr);
    return {image, field->pillRect(), field->rect()};
}

Rendered renderSwitch(const DesignContext& design, bool on, ControlState state, ColorScheme scheme)
{
    const SchemeScope scope(design, scheme);
    Stage stage(scheme, NemiGlassMode::frosted);
    auto* toggle = new NemiSwitch(design, QStringLiteral("Let Nemi use the computer"), &stage);
    toggle->setChecked(on);
    toggle->setEnabled(state != ControlState::disabled);
    toggle->setDown(state == ControlState::pressed);
    if (state == ControlState::hovered) {
        hover(*toggle);
    }
    const QImage image = stage.shoot(*toggle, state == ControlState::focused ? toggle : nullptr);
    return {image, toggle->trackRect(), toggle->hitRect()};
}

Rendered renderSidebarRow(const DesignContext& design, bool selected, ControlState state, ColorScheme scheme)
{
    const SchemeScope scope(design, scheme);
    Stage stage(scheme, NemiGlassMode::frosted);
    auto* row = new NemiSidebarRow(design, QStringLiteral("bubble.left.and.bubble.right.fill"), QStringLiteral("Chats"), &stage);
    row->setSelected(selected);
    row->setEnabled(state != ControlState::disabled);
    row->setDown(state == ControlState::pressed);
    row->resize(230, row->sizeHint().height());
    if (state == ControlState::hovered) {
        hover(*row);
    }
    const QImage image = stage.shoot(*row, state == ControlState::focused ? row : nullptr);
    return {image, row->capsuleRect(), QRect()};
}

Rendered renderCard(const DesignContext& design, NemiCardKind kind, bool selected, std::optional<NemiElevation> elevation,
    ColorScheme scheme)
{
    const SchemeScope scope(design, scheme);
    Stage stage(scheme, NemiGlassMode::frosted);
    auto* card = new NemiCard(design, kind, 20, elevation, &stage);
    card->setContent(new NemiText(design,
        kind == NemiCardKind::hero ? QStringLiteral("Mochi naps on your windows.") : QStringLiteral("Mochi"),
        kind == NemiCardKind::hero ? NemiTextStyle::title : NemiTextStyle::headline));
    card->setSelected(selected);
    const QMargins room = card->overdrawMargins();
    card->resize(QSize(kind == NemiCardKind::hero ? 300 : 220, kind == NemiCardKind::hero ? 140 : 72).grownBy(room));
    const QImage image = stage.shoot(*card);
    return {image, card->paperRect(), QRect()};
}

Rendered renderSegments(const DesignContext& design, QVariant selection, ControlState state, ColorScheme scheme)
{
    const SchemeScope scope(design, scheme);
    Stage stage(scheme, NemiGlassMode::frosted);
    auto* segments = new NemiSegmentedPills(design, appearanceSegments(), std::move(selection), &stage);
    segments->resize(segments->sizeHint());
    NemiSegmentButton* first = segments->buttons().front();
    first->setDown(state == ControlState::pressed);
    const QImage image = stage.shoot(*segments, state == ControlState::focused ? first : nullptr);
    return {image, segments->capsuleRect(), QRect()};
}

Rendered renderChip(const DesignContext& design, const QString& title, std::optional<QString> symbol,
    const NemiChipStyle& style, bool button, ControlState state, ColorScheme scheme)
{
    const SchemeScope scope(design, scheme);
    Stage stage(scheme, NemiGlassMode::frosted);
    auto* chip = new NemiChip(design, title, std::move(symbol), style, button ? std::function<void()>([] {}) : nullptr, &stage);
    chip->resize(chip->sizeHint());
    chip->setDown(state == ControlState::pressed);
    const QImage image = stage.shoot(*chip, state == ControlState::focused ? chip : nullptr);
    return {image, chip->pillRect(), chip->hitRect()};
}

QImage fieldSheet(const DesignContext& design, ColorScheme scheme)
{
    Sheet sheet(scheme, 1850);
    const auto field = [&](FieldCell cell) {
        cell.scheme = scheme;
        return renderField(design, cell).image;
    };
    FieldCell text;
    text.prompt = QStringLiteral("What should Nemi call you?");
    FieldCell filled = text;
    filled.text = QStringLiteral("Mika");
    FieldCell focused = filled;
    focused.focused = true;
    FieldCell untitled;
    untitled.title = QString();
    sheet.heading(QStringLiteral("Text fields"));
    sheet.row(QStringLiteral("text"), {{QStringLiteral("prompt"), field(text)}, {QStringLiteral("no prompt: the title"), field(FieldCell{})},
        {QStringLiteral("empty prompt and title"), field(untitled)}, {QStringLiteral("filled"), field(filled)},
        {QStringLiteral("focused"), field(focused)}});

    FieldCell search;
    search.kind = NemiFieldKind::search;
    search.title = QStringLiteral("Search chats");
    search.symbol = QStringLiteral("magnifyingglass");
    FieldCell searching = search;
    searching.text = QStringLiteral("weekend trip");
    searching.focused = true;
    FieldCell email;
    email.kind = NemiFieldKind::email;
    email.title = QStringLiteral("E-mail");
    email.symbol = QStringLiteral("envelope.fill");
    email.text = QStringLiteral("mika@example.com");
    sheet.row(QStringLiteral("search, e-mail"), {{QStringLiteral("search"), field(search)},
        {QStringLiteral("search, focused"), field(searching)}, {QStringLiteral("e-mail"), field(email)}});

    FieldCell password;
    password.kind = NemiFieldKind::password;
    password.title = QStringLiteral("Password");
    password.symbol = QStringLiteral("lock.fill");
    FieldCell typed = password;
    typed.text = QStringLiteral("correct horse");
    FieldCell revealed = typed;
    revealed.revealed = true;
    FieldCell typing = typed;
    typing.focused = true;
    sheet.row(QStringLiteral("password"), {{QStringLiteral("empty"), field(password)}, {QStringLiteral("hidden"), field(typed)},
        {QStringLiteral("revealed"), field(revealed)}, {QStringLiteral("focused"), field(typing)}});

    FieldCell note;
    note.axis = Qt::Vertical;
    note.title = QStringLiteral("Describe your cat");
    note.prompt = QStringLiteral("A fluffy grey cat with white paws who likes to nap in the sun by the window");
    FieldCell lines = note;
    lines.text = QStringLiteral("A small black cat\nwith one white ear\nand a long tail");
    FieldCell many = lines;
    many.text += QStringLiteral("\nthat likes boxes\nand naps all day\nin the sun");
    many.focused = true;
    sheet.row(QStringLiteral("vertical, 1 to 4 lines"), {{QStringLiteral("wrapped placeholder"), field(note)},
        {QStringLiteral("three lines"), field(lines)}, {QStringLiteral("more than four, focused"), field(many)}});
    return sheet.finish();
}

QImage controlSheet(const DesignContext& design, ColorScheme scheme)
{
    Sheet sheet(scheme, 1500);
    sheet.heading(QStringLiteral("Segmented pills"));
    sheet.row(QStringLiteral("selection"), {{QStringLiteral("Light"), renderSegments(design, 0, ControlState::normal, scheme).image},
        {QStringLiteral("Dark"), renderSegments(design, 1, ControlState::normal, scheme).image},
        {QStringLiteral("unknown: no pill"), renderSegments(design, 7, ControlState::normal, scheme).image}});
    sheet.row(QStringLiteral("first segment"),
        {{QStringLiteral("pressed"), renderSegments(design, 0, ControlState::pressed, scheme).image},
            {QStringLiteral("focused"), renderSegments(design, 1, ControlState::focused, scheme).image}});

    sheet.heading(QStringLiteral("Switches"));
    const std::array<ControlState, 3> switchStates = {ControlState::normal, ControlState::focused, ControlState::disabled};
    for (const bool on : {false, true}) {
        Cells cells;
        for (const ControlState state : switchStates) {
            cells.emplace_back(nameOf(state), renderSwitch(design, on, state, scheme).image);
        }
        if (!on) {
            const ForcedDesign contrast(design, true, false);
            cells.emplace_back(QStringLiteral("increased contrast"),
                renderSwitch(contrast.context, on, ControlState::normal, scheme).image);
        }
        sheet.row(on ? QStringLiteral("on") : QStringLiteral("off"), cells);
    }

    sheet.heading(QStringLiteral("Sidebar rows"));
    for (const bool selected : {false, true}) {
        Cells cells;
        for (const ControlState state : controlStates) {
            cells.emplace_back(nameOf(state), renderSidebarRow(design, selected, state, scheme).image);
        }
        sheet.row(selected ? QStringLiteral("selected") : QStringLiteral("not selected"), cells);
    }
    return sheet.finish();
}

QImage chipSheet(const DesignContext& design, ColorScheme scheme)
{
    Sheet sheet(scheme, 1200);
    const auto chip = [&](const QString& title, std::optional<QString> symbol, const NemiChipStyle& style,
                          bool button = false, ControlState state = ControlState::normal) {
        return renderChip(design, title, std::move(symbol), style, button, state, scheme).image;
    };
    const std::array<std::pair<NemiAccent, QString>, 4> accents = {{{NemiAccent::tangerine, QStringLiteral("tangerine")},
        {NemiAccent::sunshine, QStringLiteral("sunshine")}, {NemiAccent::mint, QStringLiteral("mint")},
        {NemiAccent::sky, QStringLiteral("sky")}}};
    sheet.heading(QStringLiteral("Chips"));
    for (const bool soft : {false, true}) {
        Cells cells;
        for (const auto& [accent, name] : accents) {
            cells.emplace_back(name, chip(QStringLiteral("Playful"), std::nullopt,
                                         soft ? NemiChipStyle::soft(accent) : NemiChipStyle::accent(accent)));
        }
        cells.emplace_back(QStringLiteral("with a symbol"),
            chip(QStringLiteral("Playful"), QStringLiteral("sparkles"),
                soft ? NemiChipStyle::soft(NemiAccent::mint) : NemiChipStyle::accent(NemiAccent::mint)));
        sheet.row(soft ? QStringLiteral("soft") : QStringLiteral("accent"), cells);
    }
    sheet.row(QStringLiteral("tone"), {{QStringLiteral("success"), chip(QStringLiteral("Allowed"), std::nullopt, NemiChipStyle::tone(NemiTone::success))},
        {QStringLiteral("warning"), chip(QStringLiteral("Asks first"), std::nullopt, NemiChipStyle::tone(NemiTone::warning))},
        {QStringLiteral("danger"), chip(QStringLiteral("Blocked"), std::nullopt, NemiChipStyle::tone(NemiTone::danger))},
        {QStringLiteral("info"), chip(QStringLiteral("Read only"), std::nullopt, NemiChipStyle::tone(NemiTone::info))},
        {QStringLiteral("own symbol"), chip(QStringLiteral("Later"), QStringLiteral("clock.fill"), NemiChipStyle::tone(NemiTone::info))}});
    sheet.row(QStringLiteral("outline, keycap"),
        {{QStringLiteral("outline"), chip(QStringLiteral("Draft"), std::nullopt, NemiChipStyle::outline())},
            {QStringLiteral("keycap"), chip(QStringLiteral("Ctrl+Alt+Space"), std::nullopt, NemiChipStyle::keycap())},
            {QStringLiteral("empty title"), chip(QString(), std::nullopt, NemiChipStyle::outline())}});
    const NemiChipStyle buttonStyle = NemiChipStyle::soft(NemiAccent::sky);
    sheet.row(QStringLiteral("buttons"),
        {{QStringLiteral("normal"), chip(QStringLiteral("Open Files"), QStringLiteral("folder.fill"), buttonStyle, true)},
            {QStringLiteral("pressed"), chip(QStringLiteral("Open Files"), QStringLiteral("folder.fill"), buttonStyle, true, ControlState::pressed)},
            {QStringLiteral("focused"), chip(QStringLiteral("Open Files"), QStringLiteral("folder.fill"), buttonStyle, true, ControlState::focused)}});

    const SchemeScope scope(design, scheme);
    {
        Stage stage(scheme, NemiGlassMode::frosted);
        auto* narrow = new NemiChip(design, QStringLiteral("Summarise the three newest files in Downloads"), std::nullopt,
            NemiChipStyle::soft(NemiAccent::tangerine), nullptr, &stage);
        const int natural = narrow->sizeHint().width();
        narrow->resize(natural - 30, narrow->sizeHint().height());
        const QImage shrunk = stage.shoot(*narrow);
        narrow->resize(natural - 140, narrow->sizeHint().height());
        sheet.row(QStringLiteral("long title"), {{QStringLiteral("shrunk to fit"), shrunk},
            {QStringLiteral("cut with …"), stage.shoot(*narrow)}});
    }
    Cells badges;
    for (const QString& count : {QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("128"), QStringLiteral("New")}) {
        Stage stage(scheme, NemiGlassMode::frosted);
        auto* badge = new NemiBadge(design, count, std::nullopt, &stage);
        badge->resize(badge->sizeHint());
        badges.emplace_back(count, stage.shoot(*badge));
    }
    sheet.heading(QStringLiteral("Badges"));
    sheet.row(QStringLiteral("counts"), badges);

    sheet.heading(QStringLiteral("Flow layout: spacing 8, lines 8 apart"));
    Cells flows;
    for (const int width : {420, 220}) {
        Stage stage(scheme, NemiGlassMode::frosted);
        auto* box = new QWidget(&stage);
        auto* flow = new NemiFlowLayout(8, 8, box);
        for (const QString& title : {QStringLiteral("Files"), QStringLiteral("Browser"), QStringLiteral("E-mail drafts"),
                 QStringLiteral("Videos"), QStringLiteral("Trash"), QStringLiteral("Apps")}) {
            flow->addWidget(new NemiChip(design, title, std::nullopt, NemiChipStyle::outline()));
        }
        box->resize(width, flow->heightForWidth(width));
        flow->setGeometry(box->rect());
        flows.emplace_back(QStringLiteral("%1 wide").arg(width), stage.shoot(*box));
    }
    sheet.row(QStringLiteral("chips"), flows);
    return sheet.finish();
}

QImage surfaceSheet(const DesignContext& design, ColorScheme scheme)
{
    Sheet sheet(scheme, 1500);
    sheet.heading(QStringLiteral("Cards"));
    for (const NemiCardKind kind : {NemiCardKind::hero, NemiCardKind::row}) {
        sheet.row(kind == NemiCardKind::hero ? QStringLiteral("hero, radius 32") : QStringLiteral("row, radius 24"),
            {{QStringLiteral("no shadow"), renderCard(design, kind, false, std::nullopt, scheme).image},
                {QStringLiteral("selected"), renderCard(design, kind, true, std::nullopt, scheme).image},
                {QStringLiteral("e1"), renderCard(design, kind, false, NemiElevation::e1, scheme).image},
                {QStringLiteral("e2, selected"), renderCard(design, kind, true, NemiElevation::e2, scheme).image}});
    }

    const SchemeScope scope(design, scheme);
    Cells buttons;
    for (const ControlState state : {ControlState::normal, ControlState::pressed, ControlState::focused}) {
        Stage stage(scheme, NemiGlassMode::frosted);
        auto* card = new NemiCard(design, NemiCardKind::row, 16, NemiElevation::e1);
        card->setContent(new NemiText(design, QStringLiteral("Ask about this file"), NemiTextStyle::headline));
        auto* button = new NemiCardButton(design, NemiCardKind::row, card, &stage);
        button->resize(260, button->sizeHint().height());
        if (state == ControlState::pressed) {
            // As a person's press: the button dims as it goes down.
            const QPointF centre = button->outlineRect().center();
            QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
            QApplication::sendEvent(button, &press);
        }
        buttons.emplace_back(nameOf(state), stage.shoot(*button, state == ControlState::focused ? button : nullptr));
    }
    sheet.row(QStringLiteral("card buttons"), buttons);

    sheet.heading(QStringLiteral("Tiles"));
    Cells tiles;
    for (const NemiGradient gradient : allCases<NemiGradient>) {
        Stage stage(scheme, NemiGlassMode::frosted);
        auto* tile = new NemiTile(design, QStringLiteral("cat.fill"), gradient, 40, NemiPalette::onBrandFill, &stage);
        tiles.emplace_back(rawValue(gradient), stage.shoot(*tile));
    }
    sheet.row(QStringLiteral("side 40"), tiles);
    Cells sizes;
    for (const double side : {28.0, 40.0, 64.0}) {
        Stage stage(scheme, NemiGlassMode::frosted);
        auto* tile = new NemiTile(design, QStringLiteral("sparkles"), NemiGradient::sunset, side, NemiPalette::onBrandFill, &stage);
        sizes.emplace_back(QStringLiteral("side %1").arg(side), stage.shoot(*tile));
    }
    sheet.row(QStringLiteral("sunset"), sizes);

    sheet.heading(QStringLiteral("Bubbles"));
    Cells bubbles;
    for (const auto& [role, text] : {std::pair(NemiBubbleRole::you, QStringLiteral("Tidy my Downloads folder, please.")),
             std::pair(NemiBubbleRole::nemi, QStringLiteral("Done! I moved 14 files into folders by type and put the "
                                                            "three old installers in the Trash."))}) {
        Stage stage(scheme, NemiGlassMode::frosted);
        const NemiBubbleLook look = bubbleLook(role);
        auto* words = new NemiText(design, text, look.textStyle, look.weight, look.textColor);
        auto* bubble = new NemiBubble(design, role, words, &stage);
        bubble->resize(340, bubble->heightForWidth(340));
        bubbles.emplace_back(role == NemiBubbleRole::you ? QStringLiteral("you") : QStringLiteral("nemi"), stage.shoot(*bubble));
    }
    sheet.row(QStringLiteral("roles"), bubbles);
    return sheet.finish();
}

QImage backgroundSheet(const DesignContext& design, ColorScheme scheme)
{
    const SchemeScope scope(design, scheme);
    Sheet sheet(scheme, 1800);
    const QSize size(400, 260);
    const auto picture = [&](const DesignContext& context, bool blobs, std::optional<double> time) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        NemiBackground::paint(painter, QRectF(QPointF(), size), context, blobs, time);
        // Framed, so that a plain one shows where it ends.
        painter.setPen(toQColor(NemiPalette::hairline, scheme));
        painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
        return image;
    };
    sheet.heading(QStringLiteral("Window background, 400 x 260"));
    sheet.row(QStringLiteral("blobs"), {{QStringLiteral("at rest"), picture(design, true, std::nullopt)},
        {QStringLiteral("t = 0 s"), picture(design, true, 0.0)}, {QStringLiteral("t = 20 s"), picture(design, true, 20.0)},
        {QStringLiteral("t = 45 s"), picture(design, true, 45.0)}});
    const ForcedDesign solid(design, false, true);
    sheet.row(QStringLiteral("plain"), {{QStringLiteral("no blobs"), picture(design, false, std::nullopt)},
        {QStringLiteral("reduced transparency"), picture(solid.context, true, std::nullopt)}});
    return sheet.finish();
}

QImage emptyStateSheet(const DesignContext& design, ColorScheme scheme)
{
    const SchemeScope scope(design, scheme);
    Sheet sheet(scheme, 1400);
    sheet.heading(QStringLiteral("Empty states"));
    const auto shoot = [&](NemiEmptyState::Content content, int width) {
        Stage stage(scheme, NemiGlassMode::frosted);
        auto* empty = new NemiEmptyState(design, std::move(content), &stage);
        empty->resize(width, empty->heightForWidth(width));
        return stage.shoot(*empty);
    };
    NemiEmptyState::Content full;
    full.title = QStringLiteral("No chats yet");
    full.message = QStringLiteral("Ask Nemi anything. Your chats show up here, and you can come back to them any time.");
    full.example = QStringLiteral("Tidy my Downloads folder");
    full.actionTitle = QStringLiteral("Start a chat");
    full.action = [] {};
    NemiEmptyState::Content minimal;
    minimal.expression = NemiExpression::sleepy;
    minimal.markSize = 64;
    minimal.message = QStringLiteral("Nothing here yet.");
    NemiEmptyState::Content x;
    x.expression = NemiExpression::thinking;
    x.message = QStringLiteral("An example of one letter:");
    x.example = QStringLiteral("x");
    x.actionTitle = QStringLiteral("No action, no button");
    sheet.row(QStringLiteral("content"), {{QStringLiteral("all of it"), shoot(full, 520)},
        {QStringLiteral("mark and message"), shoot(minimal, 300)}, {QStringLiteral("short example"), shoot(x, 360)}});
    return sheet.finish();
}

} // namespace nemi::gallery
