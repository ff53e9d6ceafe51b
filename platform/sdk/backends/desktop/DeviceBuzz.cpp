#include "platform/sdk/DeviceBuzz.h"

namespace vx {

// A desktop has no vibration motor: the bridge's log line and trace event are all there is.
void DeviceBuzz(int) {}

}  // namespace vx
