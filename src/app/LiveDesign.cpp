#include "app/LiveDesign.h"

namespace nemi {

LiveDesign::LiveDesign(Timers& timers)
    : haptics_(timers, hapticPerformer_)
    , design_(appearance_, accessibility_, haptics_, timers)
{
}

} // namespace nemi
