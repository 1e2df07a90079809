#pragma once

#include <QPointer>

namespace nemi {

class AppModel;

// The computer-use switch as the agent session asks it: on while the user
// lets Nemi control the computer. Switching it on from off says so in a
// toast; with the model gone it is off and stays so.
class ComputerControl {
public:
    explicit ComputerControl(AppModel& model);

    bool isEnabled() const;
    void allow();

private:
    QPointer<AppModel> model_;
};

} // namespace nemi
