#pragma once

#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class NemiPillButton;
class NemiText;

// The tile after the last cat card: a happy mark and an invitation to make
// a new cat with a "New cat" button while making cats is open, or word that
// it is coming soon without one. Paper with a dashed edge; the tile itself
// takes no clicks.
class NewCatTile final : public QWidget {
    Q_OBJECT

public:
    NewCatTile(const DesignContext& design, bool open, std::function<void()> action, QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);

    NemiText& title() const { return *title_; }
    NemiText& subtitle() const { return *subtitle_; }
    // None while making cats is not open.
    NemiPillButton* button() const { return open_ ? button_ : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    bool open_;
    NemiText* title_;
    NemiText* subtitle_;
    NemiPillButton* button_;
};

} // namespace nemi
