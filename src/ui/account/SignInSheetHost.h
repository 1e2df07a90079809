#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace nemi {

class AppModel;
class DesignContext;
class SignInSheet;

// Shows the sign-in sheet while the model's showsSignIn holds, over the
// window it is given (as a window of its own without one), and closes it
// when that ends. Each opening starts with an empty form.
class SignInSheetHost final : public QObject {
    Q_OBJECT

public:
    SignInSheetHost(AppModel& model, const DesignContext& design, QWidget* window = nullptr);
    ~SignInSheetHost() override;

    // The sheet on screen, if any.
    SignInSheet* sheet() const;

    // Opens or closes the sheet by showsSignIn, and brings an open one to
    // the front; the host does this by itself whenever showsSignIn changes.
    void sync();

private:

    AppModel& model_;
    const DesignContext& design_;
    QPointer<QWidget> window_;
    QPointer<SignInSheet> sheet_;
};

} // namespace nemi
