#pragma once

#include <QMouseEvent>
#include <QWidget>

namespace nemi::test {

// An ordinary application window that counts the presses reaching it.
class ClickTarget final : public QWidget {
public:
    explicit ClickTarget(const QRect& geometry)
    {
        setGeometry(geometry);
    }

    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

} // namespace nemi::test
