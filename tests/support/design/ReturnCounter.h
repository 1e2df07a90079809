#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace nemi::test {

// Counts the Return presses that reach the widgets it watches.
class ReturnCounter final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            count += key == Qt::Key_Return || key == Qt::Key_Enter ? 1 : 0;
        }
        return false;
    }
};

} // namespace nemi::test
