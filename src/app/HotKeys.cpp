#include "app/HotKeys.h"

#include <QMetaObject>

namespace nemi {

HotKeys::HotKeys(std::unique_ptr<GlobalHotKeys> keys, QObject* parent) : QObject(parent), keys_(std::move(keys)) {}

HotKeys::~HotKeys() = default;

std::optional<std::uint32_t> HotKeys::registerKillSwitch(Action immediately, Action action)
{
    return add({GlobalHotKeys::periodKey, GlobalHotKeys::controlMask | GlobalHotKeys::optionMask
                       | GlobalHotKeys::commandMask,
                   true},
        std::move(immediately), [action = std::move(action)](std::uint32_t) { action(); });
}

std::optional<std::uint32_t> HotKeys::registerChat(TimedAction action)
{
    return add({GlobalHotKeys::spaceKey, GlobalHotKeys::controlMask | GlobalHotKeys::optionMask, false}, {},
        std::move(action));
}

std::optional<std::uint32_t> HotKeys::add(const GlobalHotKeys::Chord& chord, Action immediately, TimedAction action)
{
    if (!keys_) {
        return std::nullopt;
    }
    const bool taken = keys_->grab(
        chord, [this, immediately = std::move(immediately), action = std::move(action)](std::uint32_t pressTime) {
            if (immediately) {
                immediately();
            }
            // Dropped by Qt when this object is gone by then.
            QMetaObject::invokeMethod(this, [action, pressTime] { action(pressTime); }, Qt::QueuedConnection);
        });
    if (!taken) {
        return std::nullopt;
    }
    return ++registered_;
}

} // namespace nemi
