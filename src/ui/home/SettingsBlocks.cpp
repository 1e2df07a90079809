#include "ui/home/SettingsBlocks.h"

#include "core/text/Wording.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiSwitch.h"
#include "ui/design/NemiSymbol.h"
#include "ui/design/NemiText.h"

#include <QBoxLayout>
#include <QLocale>
#include <QSignalBlocker>

namespace nemi {

namespace {

constexpr double cardPadding = 20;
constexpr int cardItemGap = 16;
constexpr int cardTitleGap = 12;
constexpr double cardTileSide = 32;
constexpr int settingRowMinHeight = 44;
constexpr int settingRowGap = 16;
constexpr int actionRowGap = 12;
constexpr int actionWordsRoom = 8;
constexpr double actionSymbolSide = 15;
constexpr int actionSymbolFrame = 24;
constexpr int promiseGap = 8;

QHBoxLayout* rowLayout(QWidget& row, int spacing)
{
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

SettingsCard::SettingsCard(
    const DesignContext& design, const QString& title, const QString& symbol, NemiGradient gradient, QWidget* parent)
    : NemiCard(design, NemiCardKind::row, cardPadding, NemiElevation::e1, parent)
{
    auto* body = new QWidget;
    items_ = new QVBoxLayout(body);
    items_->setContentsMargins(0, 0, 0, 0);
    items_->setSpacing(cardItemGap);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(cardTitleGap);
    auto* tile = new NemiTile(design, symbol, gradient, cardTileSide, NemiPalette::onAccent);
    tile->setFixedSize(static_cast<int>(cardTileSide), static_cast<int>(cardTileSide));
    heading->addWidget(tile, 0, Qt::AlignVCenter);
    title_ = new NemiText(design, title, NemiTextStyle::headline);
    title_->setHeading(true);
    heading->addWidget(title_, 1, Qt::AlignVCenter);
    items_->addLayout(heading);
    setContent(body);
}

void SettingsCard::add(QWidget* item)
{
    items_->addWidget(item);
}

void SettingsCard::add(QLayout* items)
{
    items_->addLayout(items);
}

SettingRow::SettingRow(const DesignContext& design, const QString& title, const std::optional<QString>& detail,
    bool on, std::function<void(bool)> changed, QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(settingRowMinHeight);
    auto* row = rowLayout(*this, settingRowGap);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new NemiText(design, title, NemiTextStyle::body, NemiFontWeight::bold);
    texts->addWidget(title_);
    if (detail) {
        detail_ = new NemiText(design, *detail, NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
        texts->addWidget(detail_);
    }
    row->addLayout(texts, 1);
    // The title is drawn once, here; the switch only speaks it.
    switch_ = new NemiSwitch(design, title);
    switch_->setChecked(on);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    connect(switch_, &NemiSwitch::toggled, this, [changed = std::move(changed)](bool value) {
        if (changed) {
            changed(value);
        }
    });
}

bool SettingRow::isOn() const
{
    return switch_->isChecked();
}

void SettingRow::setOn(bool on)
{
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(on);
}

void SettingRow::setDetail(const QString& detail)
{
    if (detail_) {
        detail_->setText(detail);
    }
}

ShortcutRow::ShortcutRow(const DesignContext& design, const QString& title, const QString& keys, QWidget* parent)
    : QWidget(parent)
{
    auto* row = rowLayout(*this, 8);
    row->addWidget(new NemiText(design, title, NemiTextStyle::body), 1, Qt::AlignVCenter);
    keycap_ = new NemiChip(design, keys, std::nullopt, NemiChipStyle::keycap());
    row->addWidget(keycap_, 0, Qt::AlignVCenter);
    setAccessibleName(title + QStringLiteral(", ") + keys);
}

ActionRow::ActionRow(const DesignContext& design, const ActionLogEntry& entry, QWidget* parent)
    : QWidget(parent)
    , entry_(entry)
    , wording_(ActionRowWording::of(entry))
{
    auto* row = rowLayout(*this, actionRowGap);
    auto* symbol = new NemiSymbol(design, wording_.symbol, actionSymbolSide);
    symbol->setFixedWidth(actionSymbolFrame);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    words_ = new NemiText(design, wording_.words, NemiTextStyle::callout, NemiFontWeight::bold);
    words_->setLineLimit(2);
    row->addWidget(words_, 1, Qt::AlignVCenter);
    row->addSpacing(actionWordsRoom);

    auto* end = new QVBoxLayout;
    end->setSpacing(2);
    const ActionRowWording::Chip chip = ActionRowWording::chip(wording_.outcome);
    chip_ = new NemiChip(design, chip.title, chip.symbol, NemiChipStyle::tone(chip.tone));
    end->addWidget(chip_, 0, Qt::AlignRight);
    const QString time = QLocale().toString(entry.time.toLocalTime().time(), QLocale::ShortFormat);
    time_ = new NemiText(design, time, NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary);
    time_->setOneLine(Qt::ElideRight);
    end->addWidget(time_, 0, Qt::AlignRight);
    row->addLayout(end);
    setAccessibleName(QStringList{wording_.words, chip.title, time}.join(QStringLiteral(", ")));
}

std::array<QString, 4> ComputerPromises::lines()
{
    return {
        Wording::forLinux(u"I still ask before I send, buy, delete or allow something, and before I empty the Trash."),
        Wording::forLinux(u"I still ask before going to a new app or site in the middle of a task."),
        Wording::forLinux(u"I never touch passwords, Terminal or checkout pages."),
        Wording::forLinux(u"While I use your screen, screenshots go to an AI provider."),
    };
}

ComputerPromises::ComputerPromises(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(promiseGap);
    for (const QString& line : lines()) {
        column->addWidget(new NemiText(design, line, NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary));
    }
}

} // namespace nemi
