#pragma once

namespace nemi {

// The window of one approval card as the controller uses it. GUI thread only.
class ApprovalWindow {
public:
    virtual ~ApprovalWindow() = default;

    // The window has the keyboard.
    virtual bool isKey() const = 0;
    // Whether its Approve takes no answer yet: the card has only just come
    // into place, or Approve just moved (ApprovalHold).
    virtual bool holdsApproval() const = 0;
    virtual void makeKey() = 0;
    // Holds the answered card a moment so its outcome shows, fades it out,
    // then closes it.
    virtual void close() = 0;
    virtual void closeImmediately() = 0;
};

} // namespace nemi
