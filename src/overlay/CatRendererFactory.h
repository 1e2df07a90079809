#pragma once

#include "core/Result.h"
#include "core/pet/MotionCapabilities.h"
#include "core/pet/PackTuning.h"
#include "overlay/CatRendering.h"

#include <QString>

#include <functional>
#include <memory>

namespace nemi {

class ClipLibrary;

// A renderer made for the active cat, with what its pack tells the engine.
struct CatInstallation {
    std::unique_ptr<CatRendering> renderer;
    PackTuning tuning;
    // What the cat can do now, given whether it may hop around; clips the
    // renderer could not decode no longer count.
    std::function<MotionCapabilities(bool hopsAround)> capabilities;
    // The pack's clips, which the paw strikes and the agent's poses ask about.
    std::shared_ptr<const ClipLibrary> library;
};

// Makes the renderer of the active cat at a stand height (points) and a
// backing scale, or says why there is none: one line for each pack tried,
// naming its folder, the file and the reason. The renderer calls `failed`
// with such a line when its first clip cannot be decoded.
using CatRendererFactory = std::function<Result<CatInstallation>(
    double standHeight, double backingScale, std::function<void(const QString& why)> failed)>;

} // namespace nemi
