#pragma once

#include "ui/approval/ApprovalPanel.h"

#include <QApplication>
#include <QWidget>

namespace nemi::bench {

// The approval card on the screen, if any.
inline ApprovalPanel* shownCard()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<ApprovalPanel*>(window); panel && panel->isVisible()) {
            return panel;
        }
    }
    return nullptr;
}

// Whether any card is left, shown or fading out.
inline bool anyCard()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ApprovalPanel*>(window)) {
            return true;
        }
    }
    return false;
}

} // namespace nemi::bench
