// The --input script parser, then every parsed event queued as the frame loop would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/app/InputScript.h"
#include "platform/ui/Input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::InputScript script;
    std::string error;
    if (!script.Parse(std::string(vxfuzz::Text(data, size)), error)) return 0;
    script.Pump(1e300);
    vx::Input::Get().Dispatch();
    vx::Input::Get().Reset();
    return 0;
}
