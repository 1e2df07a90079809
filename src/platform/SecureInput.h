#pragma once

namespace nemi {

// Whether another program holds the whole keyboard for itself (a password
// prompt, a screen locker): keys typed now reach it, whatever app is in
// front. Callable from any thread.
class SecureInput {
public:
    virtual ~SecureInput() = default;

    virtual bool active() = 0;
};

} // namespace nemi
