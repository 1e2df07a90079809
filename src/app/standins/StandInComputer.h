#pragma once

#include "platform/AgentHUDPresenting.h"
#include "platform/ComputerCardPresenting.h"
#include "platform/InputSynth.h"
#include "platform/Pasteboarding.h"
#include "platform/PointerMarking.h"

namespace nemi {

// Stand in for computer use's hands and windows until they are built: no
// input is sent, the clipboard is empty, nothing is shown, and a card,
// which nobody could see, is denied.
class StandInInputSynth final : public InputSynth {
public:
    GlobalPoint location() override { return {}; }
    void key(std::uint16_t, bool, const Flags&) override {}
    void mouseMove(GlobalPoint, std::optional<PointerButton>, const Flags&) override {}
    void mouseButton(PointerButton, bool, GlobalPoint, int, const Flags&) override {}
    void scroll(int, int, GlobalPoint, const Flags&) override {}
    void typeUnicode(const QString&, const Flags&) override {}
};

class StandInPasteboard final : public Pasteboarding {
public:
    int changeCount() override { return 0; }
    PasteboardSnapshot snapshot() override { return {}; }
    int write(const QString&) override { return 0; }
    ClipboardFacts clipboardFacts() override { return ClipboardFacts::of(std::nullopt, false); }
    void restore(const PasteboardSnapshot&) override {}
};

class StandInComputerCard final : public ComputerCardPresenting {
public:
    void present(const ComputerCard&, const QImage&, Answered answered) override { answered(CardAnswer::deny); }
    void dismiss() override {}
};

class StandInAgentHUD final : public AgentHUDPresenting {
public:
    void show(const AgentHUDState&) override {}
    void hide() override {}
};

class StandInPointerMark final : public PointerMarking {
public:
    void show(GlobalPoint, double) override {}
    void hide() override {}
};

} // namespace nemi
