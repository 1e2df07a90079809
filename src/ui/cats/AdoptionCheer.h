#pragma once

#include <QString>

#include <chrono>

namespace nemi {

class AppModel;
class DesignContext;

// What a person meets once an adopted cat is on the desktop, whether it was
// adopted from the Cats tab or from the end of creating it: a success tap,
// the toast that names it, and the desktop cat's celebration a moment later.
class AdoptionCheer {
public:
    static constexpr std::chrono::milliseconds celebrationDelay{700};
    static constexpr double celebrationSeconds = 4.0;

    static void cheer(AppModel& model, const DesignContext& design, const QString& name);
};

} // namespace nemi
