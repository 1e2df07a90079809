#pragma once

#include <QEvent>
#include <QObject>

namespace nemi::test {

// Counts the paints of the widget it is installed on.
class PaintCount final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace nemi::test
