// Private to vx_platform.
#pragma once

namespace vx {

/// The device's own buzz for `ms` milliseconds, where the platform has one (a browser's
/// navigator.vibrate); nothing on the desktop. One implementation per build in
/// platform/sdk/backends/<backend>/.
void DeviceBuzz(int ms);

}  // namespace vx
