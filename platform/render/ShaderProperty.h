#pragma once
#include <string>
#include <string_view>

namespace vx {

/// Shader property and keyword names interned to small integer ids, so that per-frame code compares ints.
/// Ids are stable for the whole run; the engine's own names have fixed ids. Main thread only.
class ShaderProperty {
public:
    /// The id of `name`, interning it on first use.
    static int Id(std::string_view name);
    /// The id of `name`, or -1 when it was never interned (never allocates).
    static int Find(std::string_view name);
    /// The name behind an id ("" for an unknown id).
    static const std::string& Name(int id);

    // Properties and keywords the engine's shaders read (fixed ids, usable in static initialisers).
    static constexpr int Color = 0;     ///< "_Color": base colour
    static constexpr int MainTex = 1;   ///< "_MainTex": base texture (asset path of a texture)
    static constexpr int SrcBlend = 2;  ///< "_SrcBlend": source blend factor (BlendFactor)
    static constexpr int DstBlend = 3;  ///< "_DstBlend": destination blend factor (BlendFactor)
    static constexpr int ZWrite = 4;    ///< "_ZWrite": 1 writes depth, 0 does not
    static constexpr int Cull = 5;  ///< "_Cull": 0 draws both faces, 1 culls front faces, 2 culls back faces
    static constexpr int Cutoff = 6;         ///< "_Cutoff": alpha test threshold
    static constexpr int Angle = 7;          ///< "_Angle": texture turn of the RotateUV shader, radians
    static constexpr int TopColor = 8;       ///< "_TopColor": sky top colour
    static constexpr int MidColor = 9;       ///< "_MidColor": sky middle (horizon) colour
    static constexpr int BottomColor = 10;   ///< "_BottomColor": sky bottom colour
    static constexpr int Emission = 11;      ///< "_Emission": 0..1: how much of the colour ignores the light
    static constexpr int AlphaTestOn = 12;   ///< "_ALPHATEST_ON": keyword: discard fragments below _Cutoff
    static constexpr int AlphaBlendOn = 13;  ///< "_ALPHABLEND_ON": keyword: alpha-blended (fade) rendering
    static constexpr int AlphaPremultiplyOn =
        14;  ///< "_ALPHAPREMULTIPLY_ON": keyword: colour premultiplied by alpha (transparent rendering)
    static constexpr int BuiltinCount = 15;
};

}  // namespace vx
