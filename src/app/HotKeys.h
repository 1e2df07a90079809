#pragma once

#include "platform/GlobalHotKeys.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace nemi {

// The program's two hot keys: Ctrl+Alt+Super+period stops everything,
// Ctrl+Alt+Space toggles the chat bar. A press runs its immediate closure at
// once on the hot keys' own thread, whatever the GUI thread is doing, and
// queues its action for the GUI thread. Each hot key that could be taken
// gets the next id, from 1.
class HotKeys final : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;
    // Given the window server's time of the key press.
    using TimedAction = std::function<void(std::uint32_t pressTime)>;

    // Without keys (a display that has none) no hot key is registered.
    explicit HotKeys(std::unique_ptr<GlobalHotKeys> keys, QObject* parent = nullptr);
    ~HotKeys() override;

    // `immediately` must be safe on any thread. None when the chord is taken.
    std::optional<std::uint32_t> registerKillSwitch(Action immediately, Action action);
    std::optional<std::uint32_t> registerChat(TimedAction action);

private:
    std::optional<std::uint32_t> add(const GlobalHotKeys::Chord& chord, Action immediately, TimedAction action);

    std::uint32_t registered_ = 0;
    // Last, so its thread ends before anything it calls goes.
    std::unique_ptr<GlobalHotKeys> keys_;
};

} // namespace nemi
