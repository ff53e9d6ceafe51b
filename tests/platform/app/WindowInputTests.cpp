/*
 * Feeds window-level input (mouse, keys, gamepad, touch, focus) into WindowInput and checks what
 * comes out. Pointer input is queued in the shared Input object and reaches the fixture's list
 * when Deliver dispatches it, so a test acts, delivers, then reads the list. Back, fullscreen and
 * screenshot go to callbacks instead, and focus changes reach components as pause calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/WindowInput.h"
#include "platform/ui/Input.h"
#include "tests/EngineFixture.h"

namespace {

// Records each pause call in order, so that a repeated one shows up as an extra entry.
struct PauseProbe : vx::Component {
    std::vector<bool> calls;
    void OnAppPause(bool paused) override { calls.push_back(paused); }
};

class WindowInputTest : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vx::Input::Get().Reset();
        // Input is shared between tests, so it is reset before this handler is added and again in
        // TearDown. The handler captures the fixture and is usable only while the test object
        // lives.
        vx::Input::Get().OnPointer.Add([this](const vx::PointerEvent& e) { seen.push_back(e); });
        in.SetSurface(1080, 1920, 2.f);  // a high-DPI window of 540x960 points
    }
    void TearDown() override {
        vx::Input::Get().Reset();
        EngineTest::TearDown();
    }
    // Clears the list first, so it holds just the events queued since the last delivery.
    void Deliver() {
        seen.clear();
        vx::Input::Get().Dispatch();
    }
    std::vector<vx::PointerEvent> seen;
    vx::WindowInput in;
};

TEST_F(WindowInputTest, MouseComesInDrawablePixelsAndReleaseClicks) {
    in.MouseButton(true, 100, 200);
    Deliver();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, vx::PointerType::Press);
    // The mouse position is in window points and is scaled by the density of 2: (100, 200) becomes
    // (200, 400).
    EXPECT_FLOAT_EQ(seen[0].x, 200.f);
    EXPECT_FLOAT_EQ(seen[0].y, 400.f);
    // Released 10 points away from the press, it still counts as a click, and the click takes the
    // release position: 110 * 2 = 220.
    in.MouseButton(false, 110, 210);
    Deliver();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, vx::PointerType::Release);
    EXPECT_EQ(seen[1].type, vx::PointerType::Click);
    EXPECT_FLOAT_EQ(seen[1].x, 220.f);
    EXPECT_EQ(vx::Input::Get().screenWidth, 1080.f);
}

TEST_F(WindowInputTest, KeysAndGamepadTapTheMiddleOfTheScreen) {
    // One key call makes a whole tap. Its place is half of the 1080x1920 surface, (540, 960), in
    // pixels and not points.
    for (vx::WindowKey k : {vx::WindowKey::Space, vx::WindowKey::Enter}) {
        in.Key(k);
        Deliver();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].type, vx::PointerType::Press);
        EXPECT_EQ(seen[1].type, vx::PointerType::Release);
        EXPECT_EQ(seen[2].type, vx::PointerType::Click);
        EXPECT_FLOAT_EQ(seen[2].x, 540.f);
        EXPECT_FLOAT_EQ(seen[2].y, 960.f);
    }
    in.PadA();
    Deliver();
    EXPECT_EQ(seen.size(), 3u);
    in.Key(vx::WindowKey::Other);
    Deliver();
    EXPECT_TRUE(seen.empty());
}

TEST_F(WindowInputTest, OneFingerAtATimeUnlessMultiTouchIsOn) {
    vx::Input::Get().multiTouch = false;  // as the game sets it at boot
    in.Finger(true, 7, 0.5f, 0.25f);
    in.Finger(true, 8, 0.9f, 0.9f);  // a second finger is ignored
    // Lifting the ignored finger must not end the touch of finger 7, which is still down.
    in.Finger(false, 8, 0.9f, 0.9f);
    in.Finger(false, 7, 0.5f, 0.5f);
    Deliver();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, vx::PointerType::Press);
    // Finger positions are fractions of the surface, so 0.25 * 1920 = 480; the release at 0.5
    // gives 960.
    EXPECT_FLOAT_EQ(seen[0].y, 480.f);
    EXPECT_EQ(seen[2].type, vx::PointerType::Click);
    EXPECT_FLOAT_EQ(seen[2].y, 960.f);
    seen.clear();
    vx::Input::Get().multiTouch = true;
    in.Finger(true, 7, 0.5f, 0.25f);
    in.Finger(true, 8, 0.9f, 0.9f);
    in.Finger(false, 8, 0.9f, 0.9f);
    in.Finger(false, 7, 0.5f, 0.5f);
    Deliver();
    EXPECT_EQ(seen.size(), 6u);  // both fingers press, release and click
}

TEST_F(WindowInputTest, EscIsBackAndFunctionKeysAskTheWindow) {
    int back = 0, full = 0, shots = 0;
    in.OnBack.Add([&back] { ++back; });
    in.onToggleFullscreen = [&full] { ++full; };
    in.onScreenshot = [&shots] { ++shots; };
    in.Key(vx::WindowKey::Escape);
    in.Key(vx::WindowKey::F11);
    in.Key(vx::WindowKey::F12);
    in.Key(vx::WindowKey::F12);
    Deliver();
    EXPECT_EQ(back, 1);
    EXPECT_EQ(full, 1);
    EXPECT_EQ(shots, 2);
    EXPECT_TRUE(seen.empty()) << "none of these is a tap";
}

TEST_F(WindowInputTest, FocusLossPausesOnceAndRegainResumes) {
    auto* probe = Make("Probe")->AddComponent<PauseProbe>();
    // Only a change of focus counts: the second loss and the second regain add no call, which
    // leaves exactly one true and one false. The probe is made first because it records only what
    // reaches it.
    in.Focus(false);
    in.Focus(false);
    EXPECT_TRUE(in.Paused());
    in.Focus(true);
    in.Focus(true);
    EXPECT_FALSE(in.Paused());
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}

}  // namespace
