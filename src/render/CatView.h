#pragma once

#include <QWidget>

namespace nemi {

class CatLayerStack;

// The widget that shows one cat's layers inside an overlay view. It takes no
// input: presses on the cat belong to the overlay view beneath.
class CatView final : public QWidget {
public:
    // The stack must outlive the view.
    explicit CatView(const CatLayerStack& stack, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CatLayerStack& m_stack;
};

} // namespace nemi
