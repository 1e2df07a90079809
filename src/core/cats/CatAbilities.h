#pragma once

#include <QString>

#include <vector>

namespace nemi {

class ClipLibrary;

// What one cat's clip pack lets it do, as plain flags: the lying poses it
// rests in and the gestures, tricks and walking it has clips for. Read once
// from the library; the empty value (no library) can do nothing but sit.
struct CatAbilities {
    // The lying rest poses of the pack, in the order "loaf", "sphinx",
    // "curled", "lie"; never the pose the pack idles in.
    std::vector<QString> lies;
    bool grooms = false;
    bool yawns = false;
    // A loop of looking around; an act of looking does not count.
    bool looks = false;
    // The pose the pack idles in has a "highfive" act.
    bool highFives = false;
    // The pack walks (it has a gait).
    bool stands = false;
    // The pack taps with a paw (it has the strike acts).
    bool taps = false;

    CatAbilities() = default;
    explicit CatAbilities(const ClipLibrary* library);

    bool operator==(const CatAbilities&) const = default;
};

} // namespace nemi
