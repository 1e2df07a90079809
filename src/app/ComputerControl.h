#pragma once

#include <QPointer>

namespace nemi {

class AppModel;
class NemiToastPresenter;

// The computer-use switch as the agent session asks it: on while the user
// lets Nemi control the computer. Switching it on from off says so in the
// floating toast panel, as no window may be open then; with the model gone
// it is off and stays so.
class ComputerControl {
public:
    // Both outlive this.
    ComputerControl(AppModel& model, NemiToastPresenter& toasts);

    bool isEnabled() const;
    void allow();

    // How far above the bottom of the screen's visible area the toast stands.
    static constexpr int toastInset = 96;

private:
    QPointer<AppModel> model_;
    NemiToastPresenter& toasts_;
};

} // namespace nemi
