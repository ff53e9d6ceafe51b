/*
 * Opens SDL2 at run time and fills one static table with function pointers looked up by name. Both
 * statics are set up on the first call, so a failure is kept as firmly as a success.
 */
#include "platform/app/backends/desktop/SdlLibrary.h"

#include <dlfcn.h>

namespace vx {

const SdlLibrary* SdlLibrary::Load(std::string& error) {
    static std::string s_error;
    static const SdlLibrary* s_lib = []() -> const SdlLibrary* {
        // The runtime package's name first, then the development link.
        void* handle = nullptr;
        for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so"})
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!handle) {
            // Reading dlerror also clears it, so its text is taken once; it tells of the last name
            // tried.
            const char* why = dlerror();
            s_error = std::string("cannot load SDL2: ") + (why ? why : "not found");
            return nullptr;
        }
        static SdlLibrary lib;
        bool complete = true;
// Only the first missing function is named in the error, though the rest are still looked up.
#define VX_SDL_RESOLVE(name)                                                      \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, "SDL_" #name)); \
    if (!lib.name && complete) {                                                  \
        complete = false;                                                         \
        s_error = "SDL2 has no SDL_" #name;                                       \
    }
        VX_SDL_FUNCTIONS(VX_SDL_RESOLVE)
#undef VX_SDL_RESOLVE
        return complete ? &lib : nullptr;
    }();
    if (!s_lib) error = s_error;
    return s_lib;
}

}  // namespace vx
