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

    // Paints the window white all over, so that what is drawn above it reads
    // back from the screen against a known colour.
    void paintWhite()
    {
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        setAutoFillBackground(true);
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
