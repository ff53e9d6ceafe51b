// GenRacers, one section of it (see tools/racers/Racers.h).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/racers/Racers.h"

namespace racers {

// ---------------------------------------------------------------------------------------------------------
// Animation

const char* ControllerPath = "Animations/Character/Racer";
// Ends in a slash because clip names are appended straight after it, both for the path written to
// and for the path a controller state refers to. It is a std::string so that a plain char pointer
// can be added to it.
const std::string ClipDir = "Animations/Character/Clips/";

// One track: a single property of a single bone. Each key becomes a flat [t, x, y, z] array, with
// t in seconds and the numbers passed through R. Starting from an explicit empty array keeps
// "keys" an array even when no keys are given, where a default json would be null.
json Curve(int bone, const char* property, const std::vector<Key>& keys, const char* interp = "smooth") {
    json k = json::array();
    for (const Key& e : keys) k.push_back(json::array({R(e.t), R(e.x), R(e.y), R(e.z)}));
    return {{"path", BonePath(bone)}, {"property", property}, {"interp", interp}, {"keys", k}};
}
// x, y and z are angles in degrees here: the somersault in DoubleJumpClip runs x from 0 to 360.
// Positive x tips the trunk forward and negative x swings a thigh or an arm forward.
json Rot(int bone, const std::vector<Key>& keys, const char* interp = "smooth") {
    return Curve(bone, "rotation", keys, interp);
}
/// Height of "Bip001" over time (x and z stay at the rest values unless given).
json HipsAt(const std::vector<Key>& keys, const char* interp = "smooth") {
    // A position key holds all three coordinates, so the zeroes callers give for x and z are
    // written out as well. Most clips stand at a height of 0.8.
    return Curve(Hips, "position", keys, interp);
}

/// The same x swing on a left bone and, mirrored in y and z, on its right twin.
void Mirror(std::vector<json>& c, int left, int right, const std::vector<Key>& keys) {
    // Reflecting across the body's middle plane keeps a turn about x and reverses turns about y
    // and z: {0, -32, 0, 12} on the left arm becomes {0, -32, 0, -12} on the right. Times are
    // unchanged, so both limbs move together; limbs that alternate, as in running, need two
    // separate tracks.
    std::vector<Key> m;
    for (const Key& k : keys) m.push_back({k.t, k.x, -k.y, -k.z});
    c.push_back(Rot(left, keys));
    c.push_back(Rot(right, m));
}

// The length is not worked out from the keys, so it has to be kept in step with them by hand.
// Looping clips repeat the value at 0 in a key at the full length wherever a track moves,
// otherwise the pose would jump at the seam.
json Clip(double length, bool loop, const std::vector<json>& curves) {
    return {{"length", R(length)}, {"loop", loop}, {"curves", curves}};
}

/// Legs of the running cycle (0.6 s): left leg forward at 0, back at 0.3.
void RunLegs(std::vector<json>& c) {
    // The right leg's tracks are the left's moved by half a cycle, 0.3 s: the left thigh's -40 at
    // 0 turns up on the right at 0.3. A change to one leg needs the same change, shifted, in the
    // other.
    c.push_back(
        Rot(LThigh, {{0, -40, 0, 0}, {0.15, 0, 0, 0}, {0.3, 35, 0, 0}, {0.45, 0, 0, 0}, {0.6, -40, 0, 0}}));
    c.push_back(
        Rot(RThigh, {{0, 35, 0, 0}, {0.15, 0, 0, 0}, {0.3, -40, 0, 0}, {0.45, 0, 0, 0}, {0.6, 35, 0, 0}}));
    // The knee folds most, to 95, at 0.45, when the thigh passes through 0 on its way forward and
    // the foot must clear the ground. At 0.15 the thigh passes 0 going back with the leg bearing
    // weight, so the knee bends only 20.
    c.push_back(
        Rot(LCalf, {{0, 10, 0, 0}, {0.15, 20, 0, 0}, {0.3, 35, 0, 0}, {0.45, 95, 0, 0}, {0.6, 10, 0, 0}}));
    c.push_back(
        Rot(RCalf, {{0, 35, 0, 0}, {0.15, 95, 0, 0}, {0.3, 10, 0, 0}, {0.45, 20, 0, 0}, {0.6, 35, 0, 0}}));
    c.push_back(Rot(LFoot, {{0, -10, 0, 0}, {0.3, 20, 0, 0}, {0.6, -10, 0, 0}}));
    c.push_back(Rot(RFoot, {{0, 20, 0, 0}, {0.3, -10, 0, 0}, {0.6, 20, 0, 0}}));
    // Two bounces per cycle, one per step: lowest at 0 and 0.3 when the legs are spread, highest
    // at 0.15 and 0.45 when they pass each other.
    c.push_back(HipsAt(
        {{0, 0, 0.77, 0}, {0.15, 0, 0.81, 0}, {0.3, 0, 0.77, 0}, {0.45, 0, 0.81, 0}, {0.6, 0, 0.77, 0}}));
    // The pelvis turns with the stride; both running clips give Spine1 the opposite sign at the
    // same times, so the chest counters it.
    c.push_back(Rot(Pelvis, {{0, 0, 6, 0}, {0.3, 0, -6, 0}, {0.6, 0, 6, 0}}));
}

// The legs come from RunLegs, which leaves the trunk above the pelvis, the head and the arms to
// its caller. The length has to stay at the 0.6 s those leg keys span.
json RunClip() {
    std::vector<json> c;
    RunLegs(c);
    c.push_back(Rot(Spine, {{0, 10, 0, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, -8, 0}, {0.3, 0, 8, 0}, {0.6, 0, -8, 0}}));
    // Takes back most of the spine's forward lean of 10, so the face stays nearly level.
    c.push_back(Rot(Head, {{0, -8, 0, 0}}));
    // Each arm swings against the leg on its own side: at 0 the left arm is back at 45 while the
    // left thigh is forward at -40.
    c.push_back(
        Rot(LUpperArm,
            {{0, 45, 0, -10}, {0.15, 0, 0, -10}, {0.3, -45, 0, -10}, {0.45, 0, 0, -10}, {0.6, 45, 0, -10}}));
    c.push_back(
        Rot(RUpperArm,
            {{0, -45, 0, 10}, {0.15, 0, 0, 10}, {0.3, 45, 0, 10}, {0.45, 0, 0, 10}, {0.6, -45, 0, 10}}));
    // The elbow is bent tighter, -95, when its arm is in front and looser, -70, when it is behind,
    // so these keys follow the upper arm's timing.
    c.push_back(Rot(LForearm, {{0, -70, 0, 0}, {0.3, -95, 0, 0}, {0.6, -70, 0, 0}}));
    c.push_back(Rot(RForearm, {{0, -95, 0, 0}, {0.3, -70, 0, 0}, {0.6, -95, 0, 0}}));
    return Clip(0.6, true, c);
}

// Shares the leg cycle with RunClip but twists the chest by only 3 instead of 8, since a wide
// twist would swing the pole.
json TrebboRunClip() {
    // Running with the pole held level in both hands in front of the hips.
    std::vector<json> c;
    RunLegs(c);
    c.push_back(Rot(Spine, {{0, 12, 0, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, -3, 0}, {0.3, 0, 3, 0}, {0.6, 0, -3, 0}}));
    c.push_back(Rot(Head, {{0, -10, 0, 0}}));
    // Both arms move together because they hold one pole. As the upper arm lifts from -32 to -38
    // the forearm opens from -70 to -62, so their sum goes only from -102 to -100 and the hands
    // keep nearly the same angle.
    Mirror(c, LUpperArm, RUpperArm, {{0, -32, 0, 12}, {0.3, -38, 0, 12}, {0.6, -32, 0, 12}});
    Mirror(c, LForearm, RForearm, {{0, -70, 0, 0}, {0.3, -62, 0, 0}, {0.6, -70, 0, 0}});
    return Clip(0.6, true, c);
}

// One breath per 2 s loop: at 1 s the hips sink by 0.01, the chest tilts by 4 and the arms drift
// outwards, all together. The head's look to each side has its own times, 0.6 and 1.4.
json IdleClip() {
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {1, 0, 0.79, 0}, {2, 0, 0.8, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, 0, 0}, {1, 4, 0, 0}, {2, 0, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.6, 0, 10, 0}, {1.4, 0, -10, 0}, {2, 0, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, 4, 0, -6}, {1, 4, 0, -10}, {2, 4, 0, -6}});
    Mirror(c, LForearm, RForearm, {{0, -12, 0, 0}, {1, -16, 0, 0}, {2, -12, 0, 0}});
    // A single key is enough for a pose that does not change during the clip.
    Mirror(c, LThigh, RThigh, {{0, 0, 0, -3}});
    return Clip(2, true, c);
}

// The keys at 0.6 equal the keys at 0 in FallClip, bone by bone: for example the left thigh ends
// at -40 and the right at 10. Edit both clips together, or the change of state will show as a
// jerk.
json JumpClip() {
    // Push off with the arms thrown up, tuck, then open into the airborne pose that "fall" holds.
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {0.2, 0, 0.86, 0}, {0.6, 0, 0.82, 0}}));
    c.push_back(Rot(Spine, {{0, -5, 0, 0}, {0.2, 25, 0, 0}, {0.6, 8, 0, 0}}));
    c.push_back(Rot(Head, {{0, -10, 0, 0}, {0.2, 10, 0, 0}, {0.6, -5, 0, 0}}));
    c.push_back(Rot(LThigh, {{0, 10, 0, 0}, {0.2, -85, 0, 0}, {0.6, -40, 0, 0}}));
    c.push_back(Rot(RThigh, {{0, -20, 0, 0}, {0.2, -75, 0, 0}, {0.6, 10, 0, 0}}));
    c.push_back(Rot(LCalf, {{0, 5, 0, 0}, {0.2, 110, 0, 0}, {0.6, 70, 0, 0}}));
    c.push_back(Rot(RCalf, {{0, 30, 0, 0}, {0.2, 115, 0, 0}, {0.6, 45, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -160, 0, -15}, {0.2, -70, 0, -25}, {0.6, -40, 0, -55}});
    Mirror(c, LForearm, RForearm, {{0, -10, 0, 0}, {0.2, -60, 0, 0}, {0.6, -40, 0, 0}});
    return Clip(0.6, false, c);
}

// DoubleJumpClip also ends on this clip's first pose, so its keys at 0 are shared by three clips.
// The legs paddle out of step: as the left thigh moves from -40 to -15, the right goes from 10 to
// -20.
json FallClip() {
    // Airborne: arms out, legs paddling slowly; starts on the last pose of "jump".
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.82, 0}}));
    c.push_back(Rot(Spine, {{0, 8, 0, 0}, {0.5, 4, 0, 0}, {1, 8, 0, 0}}));
    c.push_back(Rot(Head, {{0, -5, 0, 0}}));
    c.push_back(Rot(LThigh, {{0, -40, 0, 0}, {0.5, -15, 0, 0}, {1, -40, 0, 0}}));
    c.push_back(Rot(RThigh, {{0, 10, 0, 0}, {0.5, -20, 0, 0}, {1, 10, 0, 0}}));
    c.push_back(Rot(LCalf, {{0, 70, 0, 0}, {0.5, 45, 0, 0}, {1, 70, 0, 0}}));
    c.push_back(Rot(RCalf, {{0, 45, 0, 0}, {0.5, 75, 0, 0}, {1, 45, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -40, 0, -55}, {0.5, -55, 0, -72}, {1, -40, 0, -55}});
    Mirror(c, LForearm, RForearm, {{0, -40, 0, 0}, {0.5, -25, 0, 0}, {1, -40, 0, 0}});
    return Clip(1, true, c);
}

json DoubleJumpClip() {
    // A tucked forward somersault in 0.5 s, ending on the "fall" pose.
    std::vector<json> c;
    // Linear, so the spin does not ease at each key. It turns 50 degrees in the first 0.1 s, then
    // 130 in each 0.15 s, and slows again at the end. Finishing at 360 leaves the body upright,
    // which matters because "fall" has no rotation track for the hips.
    c.push_back(Rot(Hips,
                    {{0, 0, 0, 0}, {0.1, 50, 0, 0}, {0.25, 180, 0, 0}, {0.4, 310, 0, 0}, {0.5, 360, 0, 0}},
                    "linear"));
    // The hips peak at 0.98 at 0.25 s, just when the body is upside down at 180 degrees. This is a
    // second track on the same bone, but for position, so it does not clash with the rotation.
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {0.25, 0, 0.98, 0}, {0.5, 0, 0.82, 0}}));
    // From here on the tuck is reached at 0.1 and held until 0.4 by repeating the same values,
    // then opened in the last 0.1 s.
    c.push_back(Rot(Spine, {{0, 10, 0, 0}, {0.1, 35, 0, 0}, {0.4, 35, 0, 0}, {0.5, 8, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.1, 25, 0, 0}, {0.4, 25, 0, 0}, {0.5, -5, 0, 0}}));
    c.push_back(Rot(LThigh, {{0, -30, 0, 0}, {0.1, -105, 0, 0}, {0.4, -105, 0, 0}, {0.5, -40, 0, 0}}));
    c.push_back(Rot(RThigh, {{0, -20, 0, 0}, {0.1, -100, 0, 0}, {0.4, -100, 0, 0}, {0.5, 10, 0, 0}}));
    c.push_back(Rot(LCalf, {{0, 40, 0, 0}, {0.1, 125, 0, 0}, {0.4, 125, 0, 0}, {0.5, 70, 0, 0}}));
    c.push_back(Rot(RCalf, {{0, 40, 0, 0}, {0.1, 125, 0, 0}, {0.4, 125, 0, 0}, {0.5, 45, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm,
           {{0, -60, 0, -30}, {0.1, -55, 0, -12}, {0.4, -55, 0, -12}, {0.5, -40, 0, -55}});
    Mirror(c, LForearm, RForearm, {{0, -40, 0, 0}, {0.1, -105, 0, 0}, {0.4, -105, 0, 0}, {0.5, -40, 0, 0}});
    return Clip(0.5, false, c);
}

// Rotation, height and z of the hips have to move together: the body tips to -88 while the hips
// drop to 0.14 and slide back by 0.3. The trunk is down at 0.55 and the head and limbs settle by
// 0.6. The clip does not loop and its state names no follow-up.
json DeadClip() {
    // Topples backwards and lies on its back, arms and legs spread.
    std::vector<json> c;
    c.push_back(Rot(Hips, {{0, 0, 0, 0}, {0.3, -45, 0, 0}, {0.55, -88, 0, 0}}));
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {0.3, 0, 0.42, -0.15}, {0.55, 0, 0.14, -0.3}}));
    c.push_back(Rot(Spine, {{0, 0, 0, 0}, {0.55, -5, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.3, 25, 0, 0}, {0.6, -12, 22, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -60, 0, -20}, {0.3, -120, 0, -40}, {0.6, -10, 0, -85}});
    Mirror(c, LForearm, RForearm, {{0, -40, 0, 0}, {0.6, -20, 0, 0}});
    Mirror(c, LThigh, RThigh, {{0, -30, 0, 0}, {0.3, -50, 0, -5}, {0.6, -8, 0, -16}});
    Mirror(c, LCalf, RCalf, {{0, 40, 0, 0}, {0.3, 60, 0, 0}, {0.6, 12, 0, 0}});
    Mirror(c, LFoot, RFoot, {{0, 0, 0, 0}, {0.6, -25, 0, 0}});
    return Clip(0.6, false, c);
}

// The hang is reached at 0.3, where the trunk and arm tracks have their last keys. Only the legs
// have keys up to 1.0, and there the thighs trade places: the left eases from -45 to -35 while the
// right goes from -28 to -40.
json PoleJumpClip() {
    // Hanging from the pole with both arms overhead, legs swinging forward.
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.8, 0}}));
    c.push_back(Rot(Hips, {{0, 0, 0, 0}, {0.3, -10, 0, 0}}));
    c.push_back(Rot(Spine, {{0, 0, 0, 0}, {0.3, -8, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.3, -12, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -120, 0, 5}, {0.3, -172, 0, 8}});
    Mirror(c, LForearm, RForearm, {{0, -30, 0, 0}, {0.3, -8, 0, 0}});
    c.push_back(Rot(LThigh, {{0, -20, 0, 0}, {0.3, -45, 0, 0}, {1.0, -35, 0, 0}}));
    c.push_back(Rot(RThigh, {{0, -10, 0, 0}, {0.3, -28, 0, 0}, {1.0, -40, 0, 0}}));
    Mirror(c, LCalf, RCalf, {{0, 30, 0, 0}, {0.3, 45, 0, 0}, {1.0, 30, 0, 0}});
    return Clip(1.0, false, c);
}

json SlideDownClip() {
    // Crouched low, arms out for balance, swaying a little.
    std::vector<json> c;
    // The low hips and the leg angles below belong together. Thigh -75, calf 105 and foot -28 add
    // up to 2, so the soles stay almost flat; changing one angle or the height calls for adjusting
    // the others.
    c.push_back(HipsAt({{0, 0, 0.47, 0}, {0.5, 0, 0.49, 0}, {1, 0, 0.47, 0}}));
    c.push_back(Rot(Spine, {{0, 25, 0, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, 0, -4}, {0.5, 0, 0, 4}, {1, 0, 0, -4}}));
    c.push_back(Rot(Head, {{0, -22, 0, 0}}));
    Mirror(c, LThigh, RThigh, {{0, -75, 0, -12}});
    Mirror(c, LCalf, RCalf, {{0, 105, 0, 0}});
    Mirror(c, LFoot, RFoot, {{0, -28, 0, 0}});
    // Not mirrored on purpose: both arms turn by +12 about z at 0.5, so one drops as the other
    // rises and they tilt like a balancing pole, along with the sway of Spine1.
    c.push_back(Rot(LUpperArm, {{0, -20, 0, -70}, {0.5, -10, 0, -58}, {1, -20, 0, -70}}));
    c.push_back(Rot(RUpperArm, {{0, -20, 0, 70}, {0.5, -30, 0, 82}, {1, -20, 0, 70}}));
    Mirror(c, LForearm, RForearm, {{0, -20, 0, 0}});
    return Clip(1, true, c);
}

// The sideways swing takes the whole 1.2 s, while the knee bend repeats every 0.6 s.
json DanceClip() {
    // Arms up and waving, hips swinging from side to side, bouncing on the knees twice a bar.
    std::vector<json> c;
    c.push_back(HipsAt(
        {{0, 0, 0.8, 0}, {0.3, 0.05, 0.73, 0}, {0.6, 0, 0.8, 0}, {0.9, -0.05, 0.73, 0}, {1.2, 0, 0.8, 0}}));
    c.push_back(
        Rot(Hips, {{0, 0, 0, 0}, {0.3, 0, 15, 8}, {0.6, 0, 0, 0}, {0.9, 0, -15, -8}, {1.2, 0, 0, 0}}));
    // Leans against the roll of the hips, -10 to their 8 at 0.3, so the upper body stays over the
    // feet.
    c.push_back(
        Rot(Spine1, {{0, 0, 0, 0}, {0.3, 0, 0, -10}, {0.6, 0, 0, 0}, {0.9, 0, 0, 10}, {1.2, 0, 0, 0}}));
    c.push_back(
        Rot(Head, {{0, -5, 0, 0}, {0.3, -5, 0, -12}, {0.6, -5, 0, 0}, {0.9, -5, 0, 12}, {1.2, -5, 0, 0}}));
    // The knees bend at 0.3 and 0.9, exactly when the hips are down at 0.73; with other times the
    // feet would leave the floor or sink into it.
    Mirror(c, LThigh, RThigh,
           {{0, 0, 0, -4}, {0.3, -28, 0, -4}, {0.6, 0, 0, -4}, {0.9, -28, 0, -4}, {1.2, 0, 0, -4}});
    Mirror(c, LCalf, RCalf, {{0, 0, 0, 0}, {0.3, 50, 0, 0}, {0.6, 0, 0, 0}, {0.9, 50, 0, 0}, {1.2, 0, 0, 0}});
    // The right arm and forearm repeat the left ones half a loop later, mirrored: the left's {20,
    // 0, -128} at 0.9 is the right's {20, 0, 128} at 0.3. Both arms therefore sway to the same
    // side.
    c.push_back(Rot(
        LUpperArm,
        {{0, 0, 0, -150}, {0.3, -20, 0, -172}, {0.6, 0, 0, -150}, {0.9, 20, 0, -128}, {1.2, 0, 0, -150}}));
    c.push_back(
        Rot(RUpperArm,
            {{0, 0, 0, 150}, {0.3, 20, 0, 128}, {0.6, 0, 0, 150}, {0.9, -20, 0, 172}, {1.2, 0, 0, 150}}));
    c.push_back(Rot(LForearm,
                    {{0, -30, 0, 0}, {0.3, -65, 0, 0}, {0.6, -30, 0, 0}, {0.9, -5, 0, 0}, {1.2, -30, 0, 0}}));
    c.push_back(Rot(RForearm,
                    {{0, -30, 0, 0}, {0.3, -5, 0, 0}, {0.6, -30, 0, 0}, {0.9, -65, 0, 0}, {1.2, -30, 0, 0}}));
    // The hands flick twice per loop, with their extremes midway between the keys of the arms.
    // They start and end at 0 to close the loop.
    Mirror(c, LHand, RHand,
           {{0, 0, 0, 0},
            {0.15, 0, 0, -30},
            {0.45, 0, 0, 30},
            {0.75, 0, 0, -30},
            {1.05, 0, 0, 30},
            {1.2, 0, 0, 0}});
    return Clip(1.2, true, c);
}

json SkinIdleClip() {
    // The shop's idle: breathing and a look around, with a wave of the right hand in the middle of the loop.
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {1.2, 0, 0.785, 0}, {2.4, 0, 0.8, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, 0, 0}, {0.6, 3, 0, 4}, {1.8, 3, 0, -4}, {2.4, 0, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.6, -6, 12, 0}, {1.8, -6, -8, 0}, {2.4, 0, 0, 0}}));
    c.push_back(Rot(LUpperArm, {{0, 4, 0, -8}, {1.2, 4, 0, -12}, {2.4, 4, 0, -8}}));
    c.push_back(Rot(LForearm, {{0, -14, 0, 0}, {1.2, -18, 0, 0}, {2.4, -14, 0, 0}}));
    // The arm is up at 140 from 0.5 to 1.9, and the forearm's waving keys lie within that span.
    // Both return by 2.4 to the values at 0, which mirror the left arm's resting pose.
    c.push_back(Rot(RUpperArm, {{0, 4, 0, 8}, {0.5, 0, 0, 140}, {1.9, 0, 0, 140}, {2.4, 4, 0, 8}}));
    // Three waves, with the elbow bent to -75 at 0.75, 1.25 and 1.75 and opened to -40 in between.
    c.push_back(Rot(RForearm, {{0, -14, 0, 0},
                               {0.5, -40, 0, 0},
                               {0.75, -75, 0, 0},
                               {1.0, -40, 0, 0},
                               {1.25, -75, 0, 0},
                               {1.5, -40, 0, 0},
                               {1.75, -75, 0, 0},
                               {1.9, -40, 0, 0},
                               {2.4, -14, 0, 0}}));
    Mirror(c, LThigh, RThigh, {{0, 0, 0, -3}});
    return Clip(2.4, true, c);
}

// Writes each clip to its own file and then one controller whose states refer to those files by
// path.
void WriteAnimation(const fs::path& root) {
    struct Named {
        const char* name;
        json clip;
    };
    // These names become file names and are typed again in the states below. Nothing compares the
    // two lists, so renaming or adding a clip means editing both.
    const Named clips[] = {{"idle", IdleClip()},
                           {"run", RunClip()},
                           {"jump", JumpClip()},
                           {"fall", FallClip()},
                           {"doublejump", DoubleJumpClip()},
                           {"dead", DeadClip()},
                           {"trebboRun", TrebboRunClip()},
                           {"poleJump", PoleJumpClip()},
                           {"slidedown", SlideDownClip()},
                           {"dance", DanceClip()},
                           {"Skin_idle", SkinIdleClip()}};
    for (const Named& c : clips) Write(root, ClipDir + c.name, c.clip);

    // Builds the two fields that every state has; extra fields are added to the returned copy.
    auto state = [](const char* name, const char* clip) {
        return json{{"name", name}, {"clip", ClipDir + clip}};
    };
    // "run" and "trebboRun" play at runSpeed / 3: normal speed at the base running speed of 3.
    json run = state("run", "run");
    // Multiplied by runSpeed, so a racer running at 6 would move the legs at about twice the
    // normal pace.
    run["speed"] = 0.333333;
    run["speedParameter"] = "runSpeed";
    json trebbo = state("trebboRun", "trebboRun");
    trebbo["speed"] = 0.333333;
    trebbo["speedParameter"] = "runSpeed";
    // "jump" and "doublejump" end in the airborne loop "fall", so a landed racer is never stuck in "jump".
    json jump = state("jump", "jump");
    // Since both jumps end on the first pose of "fall", the blend has almost no difference to
    // cover.
    jump["next"] = "fall";
    jump["exitTime"] = 1;
    jump["transition"] = 0.2;
    json doubleJump = state("doublejump", "doublejump");
    doubleJump["next"] = "fall";
    doubleJump["exitTime"] = 1;
    doubleJump["transition"] = 0.25;
    // The states are copied in here, so fields set on run, trebbo, jump or doubleJump after this
    // point would not reach the file. The starting runSpeed of 3 gives both running states normal
    // speed until the parameter is changed.
    const json controller = {
        {"defaultState", "idle"},
        {"parameters", {{"runSpeed", 3}}},
        {"states",
         {state("idle", "idle"), run, jump, state("fall", "fall"), doubleJump, state("dead", "dead"), trebbo,
          state("poleJump", "poleJump"), state("slidedown", "slidedown"), state("dance", "dance"),
          state("Skin_idle", "Skin_idle")}}};
    Write(root, ControllerPath, controller);
}

}  // namespace racers
