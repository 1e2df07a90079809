#pragma once

#include "core/app/MenuBarStatus.h"
#include "core/geometry/AnimationName.h"
#include "core/pet/CatTrick.h"

#include <QMenu>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;

namespace nemi {

class DesignContext;
class MenuBarHeader;

// The tray icon's menu, built once: the header, the commands with their
// symbols and key texts, the tricks and the hidden developer submenu. Later
// changes only retitle, hide, show, enable or disable items. A tray that
// draws the menu itself shows no widgets, so there the header is its title
// and sentence as items that cannot be chosen, and "Sign in".
class MenuBarMenu final : public QObject {
    Q_OBJECT

public:
    struct Commands {
        std::function<void()> askCat;
        std::function<void()> openHome;
        std::function<void()> openCats;
        std::function<void()> reviewRequest;
        std::function<void()> togglePause;
        std::function<void()> stopEverything;
        std::function<void()> openSettings;
        std::function<void()> signIn;
        std::function<void()> flipFacing;
        std::function<void()> quit;
        std::function<void(CatTrick)> performTrick;
        std::function<void(AnimationName)> playAnimation;
    };

    static constexpr int minimumWidth = 296;

    MenuBarMenu(const DesignContext& design, bool plainItems, Commands commands);
    ~MenuBarMenu() override;

    QMenu& menu() const { return *menu_; }

    // Retitles the pause item, shows the review item while an approval
    // waits, and updates the header.
    void showStatus(const MenuBarStatus& status);
    // Just before the menu opens: the developer submenu only while Alt is
    // held; tricks the cat knows, enabled when it can do them now.
    void prepare(bool altHeld, const std::vector<CatTrick>& known, const std::function<bool(CatTrick)>& canPerform);

    // Absent where the tray draws the menu itself.
    MenuBarHeader* header() const { return header_; }
    QAction* headerItem() const { return headerItem_; }
    QAction* pauseItem() const { return pauseItem_; }
    QAction* reviewItem() const { return reviewItem_; }
    QAction* tricksItem() const { return tricksItem_; }
    QAction* debugItem() const { return debugItem_; }
    // The plain header's items; absent with the widget header.
    QAction* titleItem() const { return titleItem_; }
    QAction* sentenceItem() const { return sentenceItem_; }
    QAction* signInItem() const { return signInItem_; }

private:
    QAction* addItem(QMenu& menu, const QString& title, const QString& keys, const QString& symbol,
        const std::function<void()>& run);
    void setSymbol(QAction& item, const QString& symbol);
    // Colours the menus and their symbols in the app's scheme.
    void restyle();
    void buildHeader();
    // Gives the header the height its content needs, and the menu room for it.
    void fitHeader();
    void buildTricks();
    void buildDebug();

    const DesignContext& design_;
    bool plainItems_;
    Commands commands_;
    std::unique_ptr<QMenu> menu_;
    QMenu* tricks_ = nullptr;
    QMenu* debug_ = nullptr;
    std::map<QAction*, QString> symbols_;
    MenuBarHeader* header_ = nullptr;
    QAction* headerItem_ = nullptr;
    QAction* titleItem_ = nullptr;
    QAction* sentenceItem_ = nullptr;
    QAction* signInItem_ = nullptr;
    QAction* pauseItem_ = nullptr;
    QAction* reviewItem_ = nullptr;
    QAction* tricksItem_ = nullptr;
    QAction* debugItem_ = nullptr;
};

} // namespace nemi
