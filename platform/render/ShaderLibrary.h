#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

/// One linked GLSL ES 3.00 program of the renderer with the locations it uses (-1 when absent).
struct GlProgram {
    uint32_t id = 0;
    int viewProj = -1, camPos = -1, camFwd = -1;
    int lightDir = -1, lightColor = -1, ambient = -1;
    int fogColor = -1, fog = -1;
    int bones = -1, shape = -1, mainTex = -1, horizon = -1;
    /// Material properties the program reads: interned property id, location, GL type.
    struct Property {
        int id;
        int location;
        uint32_t type;
    };
    std::vector<Property> properties;
    uint32_t frameStamp = 0;  ///< camera pass whose constants were last set
};

/// Programs of the renderer, compiled on first use per variant. Needs a current GLES 3 context.
class ShaderLibrary {
public:
    enum Family { Surface = 0, Sky = 1, Effect = 2 };
    enum Flag : uint32_t {
        Lit = 1,
        RotateUv = 2,
        AlphaTest = 4,
        Premultiply = 8,
        Skinned = 16,
        Textured = 32
    };

    /// The program of `family` with `flags`; null (and one logged error) when it does not compile.
    GlProgram* Get(Family family, uint32_t flags);
    /// Deletes every program (context teardown).
    void Clear();

private:
    struct Entry {
        uint32_t key;
        std::unique_ptr<GlProgram> program;  // null: failed to build
    };
    std::vector<Entry> _entries;
};

}  // namespace vx
