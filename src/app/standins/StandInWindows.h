#pragma once

#include "model/AppModel.h"
#include "model/ports/HomeWindowPort.h"
#include "ui/account/SignInSheetHost.h"

namespace nemi {

// Stand in for the home window until it is built: it opens nothing but the
// sign-in sheet, as a window of its own while there is no window to hold it.
class StandInHomeWindow final : public HomeWindowPort {
public:
    StandInHomeWindow(AppModel& model, const DesignContext& design)
        : model_(model)
        , signIn_(model, design)
    {
    }

    void show(std::optional<HomeTab>, const std::optional<QString>&) override {}
    void showSignIn() override
    {
        model_.setShowsSignIn(true);
        signIn_.sync();
    }

    const SignInSheetHost& signIn() const { return signIn_; }

private:
    AppModel& model_;
    SignInSheetHost signIn_;
};

} // namespace nemi
