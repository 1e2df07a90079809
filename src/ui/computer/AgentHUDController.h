#pragma once

#include "platform/AgentHUDPresenting.h"
#include "ui/computer/AgentHUDModel.h"

#include <QObject>

#include <map>
#include <memory>

class QScreen;
class QWidget;

namespace nemi {

class AgentHUDView;
class Compositor;
class DesignContext;
class PointerMoves;
class WindowShaper;

// The HUD of computer use: one capsule at the top centre of every screen,
// above every window and on every workspace, never taking the keyboard.
// Its panels let every click through (the agent's own clicks land on what
// is below), until a person's pointer comes within reach of one: that panel
// then takes clicks, until the pointer leaves or any synthetic motion comes.
// Without a compositor each panel is cut to its capsule. Panels follow the
// screens while shown and are kept, hidden, for the next showing. GUI thread.
class AgentHUDController final : public QObject, public AgentHUDPresenting {
    Q_OBJECT

public:
    // moves: none leaves the panels click-through; the shaper, the
    // compositor and moves outlive this.
    AgentHUDController(const DesignContext& design, WindowShaper& shaper, const Compositor* compositor,
        PointerMoves* moves);
    ~AgentHUDController() override;

    void show(const AgentHUDState& state) override;
    void hide() override;

    AgentHUDModel& model() { return model_; }
    bool isVisible() const { return visible_; }
    // The panel on a screen, while it has one.
    QWidget* panel(QScreen* screen) const;
    AgentHUDView* view(QScreen* screen) const;
    // A pointer moved (global pixels).
    void updateClickability(QPoint pointer, bool synthetic);

private:
    struct Panel;

    void layoutPanels();
    void place(Panel& panel, QScreen* screen);
    void takeClicks(Panel& panel, bool takes);

    const DesignContext& design_;
    WindowShaper& shaper_;
    const Compositor* compositor_;
    PointerMoves* moves_;
    AgentHUDModel model_;
    std::map<QScreen*, std::unique_ptr<Panel>> panels_;
    bool visible_ = false;
    // The screens' signals while shown.
    std::unique_ptr<QObject> watching_;
};

} // namespace nemi
