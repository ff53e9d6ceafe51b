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
// The nine characters

Parts Prisoner() {
    const Rgb orange{1.0, 0.48, 0.06};
    // Each part names the bone it rides on and gives its place in that bone's frame: +x is the
    // character's right, +y is up and +z is the front. A part therefore moves with its bone, and
    // its numbers mean nothing on another one.
    Parts p;
    NeckPiece(p, Skin);
    Face(p, Skin);
    Hair(p, {0.32, 0.3, 0.28});  // a buzz cut
    // The same band value goes to the torso boxes and to the arm and leg calls, so the stripes
    // match from piece to piece. Change it here, not in a single call.
    constexpr double band = 0.075;
    StripedBox(p, Pelvis, {0, -0.02, 0}, {0.32, 0.2, 0.2}, orange, White, band);
    StripedBox(p, Spine, {0, 0.1, 0}, {0.31, 0.22, 0.19}, orange, White, band);
    StripedBox(p, Spine1, {0, 0.12, 0}, {0.37, 0.26, 0.22}, orange, White, band);
    // Inmate number on the chest.
    p.push_back(Box(Spine1, {0.08, 0.16, 0.112}, {0.1, 0.06, 0.01}, White));
    // The strokes land at x 0.055, 0.08 and 0.105, centred on the plate, which spans 0.03 to 0.13.
    // Their front is at z 0.121 against the plate's 0.117; level faces would flicker.
    for (int i = 0; i < 3; ++i)
        p.push_back(Box(Spine1, {0.055 + 0.025 * i, 0.16, 0.118}, {0.01, 0.04, 0.006}, Black));
    // The left bone stands for the pair. The callback has to draw on the bone b it is handed, as
    // naming LUpperArm inside it would put both sleeves on one arm.
    BothArms(LUpperArm, [&](int b, double) { StripedLimb(p, b, 0.056, -0.01, -0.22, orange, White, band); });
    BothArms(LForearm, [&](int b, double) { StripedLimb(p, b, 0.05, 0, -0.2, orange, White, band); });
    BothArms(LHand, [&](int b, double) { p.push_back(Sph(b, {0, -0.05, 0}, 0.06, Skin)); });
    BothLegs(LThigh, [&](int b, double) { StripedLimb(p, b, 0.078, -0.03, -0.34, orange, White, band); });
    BothLegs(LCalf, [&](int b, double) { StripedLimb(p, b, 0.066, 0, -0.3, orange, White, band); });
    Shoes(p, Black, {0.25, 0.25, 0.25});
    // Ball and chain on the left ankle.
    p.push_back(Tor(LCalf, {0, -0.3, 0}, 0.075, 0.02, Metal));
    // The centres are about 0.061 apart while a link measures 0.074 across (twice 0.028 + 0.009),
    // so neighbours overlap and look hooked together. Wider spacing would open gaps in the chain.
    const V links[] = {{-0.03, 0.08, -0.1}, {-0.035, 0.07, -0.16}, {-0.04, 0.06, -0.22}};
    // Odd links turn about z and even ones about x, which sets each link at a right angle to the
    // one before it.
    for (int i = 0; i < 3; ++i)
        p.push_back(Tor(LFoot, links[i], 0.028, 0.009, Metal, i % 2 ? V{0, 0, 90} : V{90, 0, 0}));
    // The ball's front reaches z -0.32 + 0.1 = -0.22, exactly the centre of the last link. Ball
    // and links ride on the foot but the cuff rides on the calf, so they shift against each other
    // when the ankle bends.
    p.push_back(Sph(LFoot, {-0.045, 0.04, -0.32}, 0.1, {0.12, 0.12, 0.13}));
    return p;
}

Parts Basic() {
    const Rgb shirt{0.2, 0.55, 0.95}, shorts{0.14, 0.17, 0.34};
    Parts p;
    NeckPiece(p, Skin);
    Face(p, Skin);
    Hair(p, {0.38, 0.23, 0.12});
    // The first colour belongs to the hips and has to agree with the one given to Legs below; the
    // other two dress the upper body.
    Torso(p, shorts, shirt, shirt);
    p.push_back(Box(Spine1, {0, 0.245, 0}, {0.2, 0.02, 0.16}, Darker(shirt)));  // collar
    Arms(p, shirt, Skin, Skin);
    Legs(p, shorts, Skin);
    BothLegs(LCalf, [&](int b, double) { p.push_back(Cyl(b, {0, -0.3, 0}, 0.058, 0.08, White)); });  // socks
    Shoes(p, {0.92, 0.22, 0.2}, White);
    return p;
}

Parts Diver() {
    const Rgb suit{0.09, 0.09, 0.11}, stripe{0.1, 0.5, 0.98}, yellow{1.0, 0.82, 0.1}, lens{0.55, 0.88, 1.0};
    Parts p;
    NeckPiece(p, suit);
    Face(p, Skin, Black, true, false);
    p.push_back(Sph(Head, {0, 0.165, -0.03}, 0.18, suit, {1.03, 1, 1}));  // hood
    // Mask with its strap, snorkel on the right.
    p.push_back(Box(Head, {0, 0.175, 0.145}, {0.27, 0.115, 0.05}, yellow));
    // The lens is 0.04 narrower than the frame, leaving a yellow rim of 0.02 at either side, and
    // its front at z 0.183 stands clear of the frame's 0.17.
    p.push_back(Box(Head, {0, 0.175, 0.168}, {0.23, 0.082, 0.03}, lens));
    p.push_back(Tor(Head, {0, 0.18, -0.01}, 0.178, 0.016, yellow));
    // The tube runs from y 0.07 to 0.43. The ball closes its top end at 0.43, and the mouthpiece
    // at y 0.07 spans x 0.03 to 0.19, so it meets the tube's foot at 0.185. Moving the tube means
    // moving all three.
    p.push_back(Cyl(Head, {0.185, 0.25, 0.05}, 0.022, 0.36, {1.0, 0.45, 0.1}));
    p.push_back(Sph(Head, {0.185, 0.43, 0.05}, 0.026, {1.0, 0.45, 0.1}));
    p.push_back(Box(Head, {0.11, 0.07, 0.14}, {0.16, 0.03, 0.035}, {1.0, 0.45, 0.1}));
    Torso(p, suit, suit, suit);
    p.push_back(Box(Spine1, {0, 0.07, 0}, {0.38, 0.05, 0.23}, stripe));
    p.push_back(Box(Spine, {0, 0.05, 0}, {0.32, 0.03, 0.2}, stripe));
    Arms(p, suit, suit, suit);
    BothArms(LForearm, [&](int b, double) { p.push_back(Tor(b, {0, -0.22, 0}, 0.052, 0.012, stripe)); });
    Legs(p, suit, suit);
    // Here the second argument is used: s is -1 or 1 by side, so the stripe's x offset is mirrored
    // between the thighs.
    BothLegs(LThigh, [&](int b, double s) {
        p.push_back(Box(b, {s * 0.072, -0.19, 0}, {0.02, 0.36, 0.04}, stripe));
    });
    // Fins.
    BothLegs(LFoot, [&](int b, double) {
        p.push_back(Box(b, {0, 0.0, 0.02}, {0.12, 0.08, 0.17}, suit));
        // The blade reaches z 0.38, well past the foot block's 0.105. The fins take the place of
        // shoes, which is why Shoes is not called for this character.
        p.push_back(Box(b, {0, -0.04, 0.16}, {0.17, 0.035, 0.44}, yellow));
    });
    // Air tank on the back.
    p.push_back(Cyl(Spine1, {0, 0.06, -0.2}, 0.09, 0.44, yellow));
    // The dome has the tank's radius and sits on its top edge, 0.06 + 0.22 = 0.28. Squashed to
    // half height it ends at 0.325, and the valve starts at 0.295, inside it, so no gap shows.
    p.push_back(Sph(Spine1, {0, 0.28, -0.2}, 0.09, yellow, {1, 0.5, 1}));
    p.push_back(Cyl(Spine1, {0, 0.33, -0.2}, 0.03, 0.07, Metal));
    p.push_back(Box(Spine1, {0, 0.1, -0.12}, {0.3, 0.04, 0.04}, Black));
    return p;
}

Parts Frank() {
    const Rgb green{0.5, 0.72, 0.38}, jacket{0.2, 0.2, 0.23}, trousers{0.32, 0.28, 0.25};
    Parts p;
    p.push_back(Cyl(Neck, {0, 0.03, 0}, 0.07, 0.1, green));
    // The flat, square head with its flat black hair and fringe.
    p.push_back(Box(Head, {0, 0.15, 0}, {0.3, 0.32, 0.28}, green));
    p.push_back(Box(Head, {0, 0.33, -0.01}, {0.32, 0.05, 0.31}, Black));
    p.push_back(Box(Head, {0, 0.23, -0.148}, {0.32, 0.2, 0.03}, Black));
    // In C++ the remainder keeps the sign of i, so i % 2 gives -1, 0 and 1. The three locks get
    // heights 0.035, 0.05 and 0.065 and lower edges at 0.2625, 0.265 and 0.2675, which makes the
    // fringe uneven.
    for (int i = -1; i <= 1; ++i)
        p.push_back(
            Box(Head, {0.1 * i, 0.29 + 0.01 * (i % 2), 0.142}, {0.1, 0.05 + 0.015 * (i % 2), 0.03}, Black));
    p.push_back(Box(Head, {0, 0.215, 0.146}, {0.26, 0.03, 0.03}, Darker(green, 0.6)));  // brow
    // The face is a flat plane at z 0.14, so eyes centred at 0.138 are half sunk and bulge out by
    // 0.022. This head is a box and does not use Face, so its features are placed by hand.
    p.push_back(Sph(Head, {-0.07, 0.17, 0.138}, 0.024, Black));
    p.push_back(Sph(Head, {0.07, 0.17, 0.138}, 0.024, Black));
    p.push_back(Box(Head, {0, 0.07, 0.142}, {0.13, 0.014, 0.01}, Black));
    p.push_back(Box(Head, {-0.05, 0.255, 0.143}, {0.12, 0.01, 0.01}, Black));  // scar and stitches
    // The stitches stand at x -0.095, -0.065, -0.035 and -0.005, all within the scar's span of
    // -0.11 to 0.01.
    for (int i = 0; i < 4; ++i)
        p.push_back(Box(Head, {-0.095 + 0.03 * i, 0.255, 0.146}, {0.006, 0.035, 0.008}, Black));
    // Neck bolts.
    for (double s : {-1.0, 1.0}) {
        // Turned 90 degrees about z, the bolt lies along x from 0.04 to 0.14. Its inner end is
        // buried in the neck, whose radius is 0.07, and its outer end is inside the six-sided
        // head, which covers 0.125 to 0.155.
        p.push_back(Cyl(Neck, {s * 0.09, 0.04, 0}, 0.02, 0.1, Metal, {0, 0, 90}));
        p.push_back(Cyl(Neck, {s * 0.14, 0.04, 0}, 0.036, 0.03, Darker(Metal, 0.8), {0, 0, 90}, 6));
    }
    Torso(p, trousers, jacket, jacket);
    p.push_back(
        Box(Spine1, {0, 0.12, 0.112}, {0.1, 0.24, 0.01}, {0.4, 0.38, 0.36}));  // shirt under the jacket
    BothArms(LUpperArm, [&](int b, double) { p.push_back(Sph(b, {0, 0, 0}, 0.08, jacket)); });
    Arms(p, jacket, jacket, green, 0.06);
    Legs(p, trousers, trousers, 0.082);
    BothLegs(LCalf, [&](int b, double) { p.push_back(Cyl(b, {0, -0.25, 0}, 0.075, 0.14, Black)); });
    BothLegs(LFoot, [&](int b, double) {
        p.push_back(Box(b, {0, 0.015, 0.05}, {0.15, 0.11, 0.28}, Black));
        // The sole overlaps the boot by 0.01 in height and sticks out 0.005 at either side, so it
        // shows as a rim.
        p.push_back(Box(b, {0, -0.045, 0.05}, {0.16, 0.03, 0.3}, {0.25, 0.22, 0.2}));
    });
    return p;
}

Parts Chef() {
    const Rgb jacket{0.98, 0.98, 0.97}, pants{0.28, 0.28, 0.31}, hat{1.0, 1.0, 1.0};
    Parts p;
    NeckPiece(p, Skin);
    Face(p, Skin);
    p.push_back(Sph(Head, {0, 0.17, -0.05}, 0.165, {0.45, 0.3, 0.18}));  // hair under the hat
    // The sign s mirrors both the offset and the tilt, so the two halves meet high in the middle
    // and droop outwards.
    for (double s : {-1.0, 1.0})                                         // moustache
        p.push_back(Cap(Head, {s * 0.04, 0.097, 0.168}, 0.018, 0.08, {0.4, 0.25, 0.12}, {0, 0, s * 70}));
    // The tall toque.
    p.push_back(Cyl(Head, {0, 0.315, 0}, 0.152, 0.08, hat));
    p.push_back(Cyl(Head, {0, 0.42, 0}, 0.158, 0.16, hat));
    p.push_back(Sph(Head, {0, 0.52, 0}, 0.2, hat, {1, 0.55, 1}));
    for (int i = 0; i < 6; ++i) {
        // Steps of 60 degrees, with sine on x and cosine on z, so the first puff is at the front.
        // On a ring of radius 0.13 neighbours are 0.13 apart, less than a puff's width of 0.18,
        // and they merge into one billowing edge.
        const double a = i * 3.14159265358979 / 3;
        p.push_back(Sph(Head, {0.13 * std::sin(a), 0.52, 0.13 * std::cos(a)}, 0.09, hat));
    }
    Torso(p, pants, jacket, jacket);
    p.push_back(Tor(Neck, {0, 0.0, 0.01}, 0.07, 0.028, Red));  // neckerchief
    for (double x : {-0.06, 0.06})                             // double row of buttons
        for (int i = 0; i < 3; ++i) p.push_back(Sph(Spine1, {x, 0.03 + 0.075 * i, 0.11}, 0.015, Black));
    p.push_back(Box(Spine, {0, 0.0, 0.0}, {0.325, 0.04, 0.2}, {0.85, 0.85, 0.84}));  // apron string
    Arms(p, jacket, jacket, Skin);
    Legs(p, pants, pants);
    Shoes(p, Black, {0.2, 0.2, 0.2});
    return p;
}

Parts Vampire() {
    const Rgb pale{0.86, 0.88, 0.93}, suit{0.08, 0.08, 0.1}, blood{0.8, 0.04, 0.08};
    Parts p;
    NeckPiece(p, pale);
    Face(p, pale, blood, true, false);
    Hair(p, {0.03, 0.03, 0.04});
    // The half turn about x points the cone downwards; the final 4 gives it four sides.
    p.push_back(
        Cone(Head, {0, 0.245, 0.148}, 0.04, 0.08, {0.03, 0.03, 0.04}, {180, 0, 0}, 4));  // widow's peak
    for (double s : {-1.0, 1.0}) {
        p.push_back(
            Box(Head, {s * 0.065, 0.215, 0.154}, {0.07, 0.015, 0.02}, Black, {0, 0, -s * 15}));  // brows
        p.push_back(Cone(Head, {s * 0.025, 0.062, 0.158}, 0.012, 0.04, White, {180, 0, 0}, 6));  // fangs
    }
    p.push_back(Box(Head, {0, 0.082, 0.152}, {0.08, 0.012, 0.02}, {0.45, 0.05, 0.08}));
    Torso(p, suit, suit, suit);
    p.push_back(Box(Spine1, {0, 0.12, 0.108}, {0.12, 0.24, 0.015}, White));
    p.push_back(Sph(Spine1, {0, 0.2, 0.12}, 0.026, blood));
    // High red collar standing behind the neck.
    p.push_back(Box(Spine1, {0, 0.33, -0.11}, {0.38, 0.22, 0.025}, blood, {-20, 0, 0}));
    for (double s : {-1.0, 1.0})
        p.push_back(Box(Spine1, {s * 0.17, 0.31, -0.04}, {0.025, 0.18, 0.15}, blood, {0, s * 20, s * 10}));
    // Cape: black outside, red lining.
    p.push_back(Box(Spine1, {0, -0.23, -0.2}, {0.62, 0.9, 0.025}, suit, {15, 0, 0}));
    // The lining shares the cape's tilt, so the two sheets stay parallel; a different angle would
    // push one through the other. It sits 0.015 further forward and is 0.04 smaller each way,
    // which leaves a black border of 0.02. The tilt swings the lower edge back, away from the
    // legs.
    p.push_back(Box(Spine1, {0, -0.23, -0.185}, {0.58, 0.86, 0.012}, blood, {15, 0, 0}));
    Arms(p, suit, suit, pale);
    Legs(p, suit, suit);
    Shoes(p, {0.02, 0.02, 0.02}, {0.15, 0.15, 0.15});
    return p;
}

Parts Pirate() {
    const Rgb stripe{0.86, 0.1, 0.12}, trousers{0.4, 0.26, 0.13}, hat{0.07, 0.07, 0.08};
    Parts p;
    NeckPiece(p, SkinTan);
    Face(p, SkinTan, Black, true, false);
    p.push_back(Sph(Head, {0, 0.19, -0.03}, 0.176, Red, {1.02, 0.85, 1}));          // bandana under the hat
    p.push_back(Box(Head, {0, 0.035, 0.11}, {0.2, 0.1, 0.1}, {0.25, 0.14, 0.07}));  // beard
    // Eye patch over the right eye, its strap across the head.
    p.push_back(Cyl(Head, {0.062, 0.172, 0.158}, 0.042, 0.02, Black, {90, 0, 0}));
    p.push_back(Tor(Head, {0, 0.19, 0}, 0.174, 0.01, Black, {0, 0, 18}));
    p.push_back(Tor(Head, {-0.172, 0.09, 0}, 0.025, 0.007, Gold, {0, 0, 90}));  // earring
    // Tricorne: crown, brim and three upturned walls with gold trim.
    p.push_back(Cyl(Head, {0, 0.34, 0}, 0.15, 0.1, hat));
    p.push_back(Cyl(Head, {0, 0.295, 0}, 0.24, 0.025, hat));
    for (int i = 0; i < 3; ++i) {
        // The same angle is kept twice: degrees for the part's rotation, radians for sine and
        // cosine. The walls stand at 60, 180 and 300 degrees, so one closes the back and the front
        // is left open between the other two, where the badge sits.
        const double deg = 60 + 120 * i, a = deg * 3.14159265358979 / 180;
        p.push_back(
            Box(Head, {0.2 * std::sin(a), 0.35, 0.2 * std::cos(a)}, {0.36, 0.12, 0.03}, hat, {25, deg, 0}));
        // The trim follows the wall's top edge. Half the wall's height, 0.06, leaning out by 25
        // degrees gives y 0.35 + 0.054 and radius 0.2 + 0.025, hence 0.405 and 0.226. A new tilt
        // or wall height needs both worked out again.
        p.push_back(Box(Head, {0.226 * std::sin(a), 0.405, 0.226 * std::cos(a)}, {0.36, 0.015, 0.035}, Gold,
                        {25, deg, 0}));
    }
    p.push_back(Sph(Head, {0, 0.36, 0.15}, 0.035, White));  // skull badge
    constexpr double band = 0.06;
    StripedBox(p, Spine, {0, 0.1, 0}, {0.31, 0.22, 0.19}, stripe, White, band);
    StripedBox(p, Spine1, {0, 0.12, 0}, {0.37, 0.26, 0.22}, stripe, White, band);
    p.push_back(Box(Pelvis, {0, -0.02, 0}, {0.32, 0.2, 0.2}, trousers));
    // The belt is 0.01 wider and deeper than the hips, so it stands 0.005 proud all round; the
    // buckle's front at z 0.113 then clears the belt's 0.105.
    p.push_back(Box(Pelvis, {0, 0.06, 0}, {0.33, 0.055, 0.21}, Black));  // belt and buckle
    p.push_back(Box(Pelvis, {0, 0.06, 0.108}, {0.07, 0.05, 0.01}, Gold));
    // Sleeves are striped only down to the elbow and the forearms are bare, so the arms are
    // assembled here bone by bone instead of through Arms.
    BothArms(LUpperArm, [&](int b, double) { StripedLimb(p, b, 0.056, -0.01, -0.22, stripe, White, band); });
    BothArms(LForearm, [&](int b, double) { p.push_back(Cap(b, {0, -0.12, 0}, 0.05, 0.28, SkinTan)); });
    BothArms(LHand, [&](int b, double) { p.push_back(Sph(b, {0, -0.05, 0}, 0.06, SkinTan)); });
    Legs(p, trousers, Black);
    BothLegs(LCalf, [&](int b, double) {
        p.push_back(Cyl(b, {0, -0.04, 0}, 0.076, 0.07, {0.25, 0.16, 0.08}));
    });
    Shoes(p, Black, {0.2, 0.14, 0.08});
    return p;
}

Parts Cowboy() {
    const Rgb shirt{0.78, 0.18, 0.15}, vest{0.46, 0.28, 0.13}, jeans{0.2, 0.33, 0.62};
    const Rgb hat{0.62, 0.42, 0.2}, boot{0.42, 0.24, 0.1};
    Parts p;
    NeckPiece(p, SkinTan);
    Face(p, SkinTan);
    p.push_back(Sph(Head, {0, 0.17, -0.05}, 0.165, {0.3, 0.18, 0.08}));
    // Wide-brimmed hat with its sides curled up.
    p.push_back(Cyl(Head, {0, 0.285, 0}, 0.3, 0.025, hat, {}, 20));
    for (double s : {-1.0, 1.0})
        p.push_back(Box(Head, {s * 0.27, 0.315, 0}, {0.1, 0.022, 0.44}, hat, {0, 0, s * 30}));
    p.push_back(Cyl(Head, {0, 0.375, 0}, 0.14, 0.16, hat));
    p.push_back(Cyl(Head, {0, 0.315, 0}, 0.145, 0.035, {0.25, 0.15, 0.07}));
    p.push_back(Box(Head, {0, 0.455, 0}, {0.03, 0.02, 0.2}, Darker(hat, 0.7)));  // crease
    // Yellow neckerchief with its point in front.
    p.push_back(Tor(Neck, {0, 0.0, 0.01}, 0.065, 0.025, {0.98, 0.8, 0.15}));
    // Three sides and a depth scaled to 0.3 turn the cone into a flat triangle of cloth. It hangs
    // from the chest while the ring rides on the neck, so the point stays put when the neck turns.
    p.push_back(Cone(Spine1, {0, 0.2, 0.115}, 0.07, 0.09, {0.98, 0.8, 0.15}, {180, 0, 0}, 3, {1, 1, 0.3}));
    Torso(p, jeans, shirt, shirt);
    // Both pairs of panels start at x 0.035 (0.11 - 0.075 on the chest, 0.1 - 0.065 below), so the
    // opening is 0.07 wide and runs straight down across the two bones.
    for (double s : {-1.0, 1.0}) {  // leather vest, open in front
        p.push_back(Box(Spine1, {s * 0.11, 0.12, 0.108}, {0.15, 0.26, 0.02}, vest));
        p.push_back(Box(Spine, {s * 0.1, 0.12, 0.098}, {0.13, 0.2, 0.02}, vest));
    }
    p.push_back(Box(Spine1, {0, 0.12, -0.108}, {0.38, 0.26, 0.02}, vest));
    p.push_back(Box(Spine, {0, 0.12, -0.098}, {0.32, 0.2, 0.02}, vest));
    p.push_back(Box(Spine1, {-0.11, 0.16, 0.12}, {0.05, 0.05, 0.008}, Gold));  // star badge
    // The same square again, turned by 45 degrees: together the two make an eight-pointed star.
    p.push_back(Box(Spine1, {-0.11, 0.16, 0.12}, {0.05, 0.05, 0.008}, Gold, {0, 0, 45}));
    p.push_back(Box(Pelvis, {0, 0.06, 0}, {0.33, 0.055, 0.21}, {0.3, 0.17, 0.07}));  // belt and buckle
    p.push_back(Box(Pelvis, {0, 0.06, 0.108}, {0.09, 0.06, 0.012}, Gold));
    p.push_back(Tor(Pelvis, {0.12, -0.03, -0.13}, 0.09, 0.016, {0.82, 0.7, 0.45}, {90, 0, 0}));  // lasso
    Arms(p, shirt, shirt, SkinTan);
    Legs(p, jeans, jeans);
    BothLegs(LCalf, [&](int b, double) { p.push_back(Cyl(b, {0, -0.22, 0}, 0.074, 0.24, boot)); });
    BothLegs(LFoot, [&](int b, double) {
        // The boot's foot is built here with heel and spur, so Shoes is not called. The heel
        // reaches down to y -0.06, 0.02 below the boot.
        p.push_back(Box(b, {0, 0.0, 0.05}, {0.13, 0.08, 0.26}, boot));
        p.push_back(Box(b, {0, -0.04, -0.05}, {0.1, 0.04, 0.07}, Black));       // heel
        p.push_back(Tor(b, {0, -0.02, -0.1}, 0.03, 0.008, Metal, {0, 0, 90}));  // spur
    });
    return p;
}

Parts Bear() {
    const Rgb fur{0.55, 0.34, 0.18}, light{0.87, 0.7, 0.48}, nose{0.08, 0.05, 0.04};
    Parts p;
    p.push_back(Cyl(Neck, {0, 0.03, 0}, 0.09, 0.1, fur));
    p.push_back(Sph(Head, {0, 0.15, 0}, 0.19, fur));
    for (double s : {-1.0, 1.0}) {
        p.push_back(Sph(Head, {s * 0.14, 0.3, -0.02}, 0.068, fur));
        p.push_back(Sph(Head, {s * 0.14, 0.3, 0.02}, 0.042, light, {1, 1, 0.5}));
        p.push_back(Sph(Head, {s * 0.07, 0.2, 0.165}, 0.024, Black));
    }
    p.push_back(Sph(Head, {0, 0.1, 0.15}, 0.088, light, {1.1, 0.8, 0.9}));  // snout
    // The snout ends at z 0.229, so a nose centred at 0.225 is half sunk in it and sticks out to
    // 0.259.
    p.push_back(Sph(Head, {0, 0.13, 0.225}, 0.034, nose, {1.2, 0.8, 1}));
    p.push_back(Box(Head, {0, 0.065, 0.222}, {0.05, 0.012, 0.012}, nose));
    // Round body with a light belly, and a tail.
    p.push_back(Sph(Pelvis, {0, 0.0, 0}, 0.19, fur, {1, 0.75, 0.85}));
    // Torso is not used: the hips and both spine bones carry their own spheres, so the round body
    // still bends with the spine.
    p.push_back(Sph(Spine, {0, 0.1, 0}, 0.215, fur, {1, 1.05, 0.85}));
    p.push_back(Sph(Spine, {0, 0.07, 0.07}, 0.165, light, {1, 1.1, 0.65}));
    p.push_back(Sph(Spine1, {0, 0.12, 0}, 0.2, fur, {1.05, 0.8, 0.8}));
    p.push_back(Sph(Pelvis, {0, 0.02, -0.17}, 0.06, fur));
    Arms(p, fur, fur, fur, 0.07);
    BothArms(LHand, [&](int b, double) { p.push_back(Sph(b, {0, -0.06, 0.04}, 0.04, light, {1, 1, 0.6})); });
    Legs(p, fur, fur, 0.09);
    BothLegs(LFoot, [&](int b, double) {
        p.push_back(Sph(b, {0, 0.0, 0.05}, 0.09, fur, {1, 0.65, 1.3}));
        p.push_back(Sph(b, {0, -0.03, 0.1}, 0.05, light, {1, 0.4, 1}));
    });
    return p;
}

}  // namespace racers
