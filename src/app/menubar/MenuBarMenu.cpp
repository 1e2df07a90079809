#include "app/menubar/MenuBarMenu.h"

#include "app/menubar/MenuBarHeader.h"
#include "core/RawValue.h"
#include "core/app/MenuKeyEquivalent.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiApplicationScheme.h"
#include "ui/design/NemiColors.h"
#include "ui/design/PlainText.h"
#include "ui/design/SymbolCatalog.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QWidgetAction>

namespace nemi {

namespace {

// The key equivalents the product gives the items: the chat and stop
// chords match the two global hot keys.
QString keys(const char* key, bool control, bool option, bool command)
{
    return MenuKeyEquivalent{QString::fromLatin1(key), control, option, command}.text();
}

} // namespace

MenuBarMenu::MenuBarMenu(const DesignContext& design, bool plainItems, Commands commands)
    : design_(design)
    , plainItems_(plainItems)
    , commands_(std::move(commands))
    , menu_(std::make_unique<QMenu>())
{
    QMenu& menu = *menu_;
    menu.setMinimumWidth(minimumWidth);
    menu.setToolTipsVisible(true);
    buildHeader();
    menu.addSeparator();
    addItem(menu, QStringLiteral("Ask Nemi…"), keys(" ", true, true, false), QStringLiteral("text.bubble.fill"),
        commands_.askCat);
    addItem(menu, QStringLiteral("Open Nemi"), keys("o", false, false, true), QStringLiteral("macwindow"),
        commands_.openHome);
    addItem(menu, QStringLiteral("Choose a cat…"), QString(), QStringLiteral("pawprint.fill"), commands_.openCats);
    reviewItem_ = addItem(menu, QStringLiteral("Review request…"), QString(),
        QStringLiteral("exclamationmark.bubble.fill"), commands_.reviewRequest);
    reviewItem_->setVisible(false);
    buildTricks();
    menu.addSeparator();
    pauseItem_ = addItem(menu, QStringLiteral("Pause cat"), keys("p", false, false, true), QStringLiteral("pause.fill"),
        commands_.togglePause);
    QAction* stop = addItem(menu, QStringLiteral("Stop everything"), keys(".", true, true, true),
        QStringLiteral("hand.raised.fill"), commands_.stopEverything);
    stop->setToolTip(QStringLiteral("Stops the cat and anything it is doing, right now."));
    menu.addSeparator();
    addItem(menu, QStringLiteral("Settings…"), keys(",", false, false, true), QStringLiteral("gearshape.fill"),
        commands_.openSettings);
    buildDebug();
    menu.addSeparator();
    addItem(menu, QStringLiteral("Quit Nemi"), keys("q", false, false, true), QString(), commands_.quit);

    restyle();
    QObject::connect(&design.appearance(), &Appearance::changed, this, [this] { restyle(); });
}

MenuBarMenu::~MenuBarMenu() = default;

void MenuBarMenu::buildHeader()
{
    if (plainItems_) {
        titleItem_ = menu_->addAction(QString());
        titleItem_->setEnabled(false);
        sentenceItem_ = menu_->addAction(QString());
        sentenceItem_->setEnabled(false);
        signInItem_ = addItem(*menu_, QStringLiteral("Sign in"), QString(), QString(), commands_.signIn);
        return;
    }
    header_ = new MenuBarHeader(design_, [this] {
        // The menu closes before the sign-in sheet opens over it.
        menu_->close();
        commands_.signIn();
    });
    // The menu stretches it to its own width, which may want fewer lines.
    QObject::connect(header_, &MenuBarHeader::fittingHeightChanged, this, &MenuBarMenu::fitHeader);
    auto* item = new QWidgetAction(menu_.get());
    item->setDefaultWidget(header_);
    // Return on the header, from the keyboard, is the button's click.
    QObject::connect(item, &QAction::triggered, this, [this] {
        if (header_->offersSignIn()) {
            commands_.signIn();
        }
    });
    menu_->addAction(item);
    headerItem_ = item;
}

void MenuBarMenu::buildTricks()
{
    tricks_ = menu_->addMenu(QStringLiteral("Tricks"));
    tricksItem_ = tricks_->menuAction();
    setSymbol(*tricksItem_, QStringLiteral("sparkles"));
    QAction* highFive = addItem(*tricks_, QStringLiteral("High five"), QString(),
        QStringLiteral("hand.raised.fingers.spread.fill"), [this] { commands_.performTrick(CatTrick::highFive); });
    highFive->setData(rawValue(CatTrick::highFive));
}

void MenuBarMenu::buildDebug()
{
    debug_ = menu_->addMenu(QStringLiteral("Debug"));
    debugItem_ = debug_->menuAction();
    setSymbol(*debugItem_, QStringLiteral("ladybug.fill"));
    for (const AnimationName name : allCases<AnimationName>) {
        QAction* item = addItem(*debug_, rawValue(name), QString(), QString(), [this, name] {
            commands_.playAnimation(name);
        });
        item->setData(rawValue(name));
    }
    debug_->addSeparator();
    addItem(*debug_, QStringLiteral("Flip facing"), QString(), QString(), commands_.flipFacing);
}

QAction* MenuBarMenu::addItem(
    QMenu& menu, const QString& title, const QString& keys, const QString& symbol, const std::function<void()>& run)
{
    // Key texts stand after a tab, where Qt's menus show shortcuts (the
    // chords are global hot keys and the app's own, not the menu's). A tray
    // that draws the menu itself would show the tab as it is.
    QAction* item = menu.addAction(keys.isEmpty() || plainItems_ ? title : title + u'\t' + keys);
    if (!symbol.isEmpty()) {
        setSymbol(*item, symbol);
    }
    QObject::connect(item, &QAction::triggered, this, [run] { run(); });
    return item;
}

void MenuBarMenu::setSymbol(QAction& item, const QString& symbol)
{
    symbols_[&item] = symbol;
    item.setIcon(SymbolCatalog::icon(symbol, toQColor(NemiPalette::ink, design_.scheme())));
}

void MenuBarMenu::restyle()
{
    const ColorScheme scheme = design_.scheme();
    const QPalette palette = NemiApplicationScheme::palette(scheme);
    for (QMenu* menu : {menu_.get(), tricks_, debug_}) {
        menu->setPalette(palette);
    }
    for (const auto& [item, symbol] : symbols_) {
        item->setIcon(SymbolCatalog::icon(symbol, toQColor(NemiPalette::ink, scheme)));
    }
}

void MenuBarMenu::showStatus(const MenuBarStatus& status)
{
    const QString title = status.paused ? QStringLiteral("Resume cat") : QStringLiteral("Pause cat");
    pauseItem_->setText(plainItems_ ? title : title + u'\t' + keys("p", false, false, true));
    setSymbol(*pauseItem_, status.paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    reviewItem_->setVisible(status.waitingApproval);
    if (header_) {
        header_->setStatus(status);
        fitHeader();
    } else {
        titleItem_->setText(PlainText::forAction(status.title()));
        sentenceItem_->setText(status.sentence());
        signInItem_->setVisible(!status.signedIn);
    }
}

void MenuBarMenu::fitHeader()
{
    header_->setFixedHeight(header_->fittingHeight());
    // A menu measures its widget items once, and again only when told that
    // one of its items changed.
    QActionEvent changed(QEvent::ActionChanged, headerItem_);
    QCoreApplication::sendEvent(menu_.get(), &changed);
}

void MenuBarMenu::prepare(
    bool altHeld, const std::vector<CatTrick>& known, const std::function<bool(CatTrick)>& canPerform)
{
    if (header_) {
        // Larger or smaller text since, say.
        fitHeader();
    }
    debugItem_->setVisible(altHeld);
    tricksItem_->setVisible(!known.empty());
    for (QAction* item : tricks_->actions()) {
        const auto trick = fromRaw<CatTrick>(item->data().toString());
        if (!trick) {
            continue;
        }
        item->setVisible(std::ranges::find(known, *trick) != known.end());
        item->setEnabled(canPerform(*trick));
    }
}

} // namespace nemi
