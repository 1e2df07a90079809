#pragma once

namespace nemi {

// The cat's energy, attention and fullness, each kept within 0...1.
struct Mood {
    double energy = 0;
    double attention = 0;
    double fullness = 0;

    Mood() = default;
    Mood(double energyValue, double attentionValue, double fullnessValue)
        : energy(clamp01(energyValue)), attention(clamp01(attentionValue)), fullness(clamp01(fullnessValue))
    {
    }

    static double clamp01(double value) { return value <= 0 ? 0 : (value > 1 ? 1 : value); }

    // Sleep restores energy and moving spends it; any interaction lifts attention
    // by a flat step, otherwise it slowly fades.
    void tick(double dt, bool moving, bool sleeping, bool interacted)
    {
        if (sleeping)
            energy += 0.04 * dt;
        else if (moving)
            energy -= 0.015 * dt;
        else
            energy += 0.005 * dt;
        if (interacted)
            attention += 0.35;
        else
            attention -= 0.02 * dt;
        energy = clamp01(energy);
        attention = clamp01(attention);
    }

    bool operator==(const Mood&) const = default;
};

} // namespace nemi
