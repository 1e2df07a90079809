#pragma once

#include "ui/design/NemiText.h"

#include <QWidget>

namespace nemi {

// The Chats pane's header: the open chat's title over its subtitle. Screen
// readers take it as one heading that says both.
class ChatsHeader final : public QWidget {
    Q_OBJECT

public:
    ChatsHeader(NemiText* title, NemiText* subtitle, QWidget* parent = nullptr);

    // What a screen reader says: the title, then the subtitle when there is one.
    QString spoken() const;

private:
    NemiText* title_;
    NemiText* subtitle_;
};

} // namespace nemi
