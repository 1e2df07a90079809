#pragma once

#include <QString>

class QIcon;
class QMenu;

namespace nemi {

// The app's icon in the desktop's tray, with its menu. Main thread only.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // Whether the tray draws the menu itself from a copy the app exports:
    // such a menu shows plain items only, never widgets inside it.
    virtual bool drawsMenuItself() const = 0;

    // The menu opened by a click on the icon, either button; forgotten
    // when it goes first.
    virtual void setMenu(QMenu& menu) = 0;
    // Shows the icon in the tray from now on.
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // What a screen reader says for the icon, where the tray lets it.
    virtual void setAccessibleLabel(const QString& label) = 0;
};

} // namespace nemi
