#pragma once

namespace nemi {

// Whether a compositing manager draws the X screen the app runs on (someone
// owns _NET_WM_CM_S<screen>). Without one, translucent pixels show as opaque
// black; off X11 there is none.
bool x11CompositorRunning();

} // namespace nemi
