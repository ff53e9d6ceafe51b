/*
 * Translates mouse, touch, key, gamepad and focus events into pointer events in surface pixels,
 * callbacks and the app's pause state. Mouse positions arrive in window points and are multiplied
 * by the scale, finger positions as fractions of the surface multiplied by its size, so SetSurface
 * must be kept up to date. Pointer events go into the Input queue, with a lift queued as Release
 * and then Click.
 */
#include "platform/app/WindowInput.h"

#include <algorithm>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/ui/Input.h"

namespace vx {

void WindowInput::SetSurface(int width, int height, float pixelsPerPoint) {
    // Keeps sizes at 1 or more and the scale positive, for instance when a surface reports zero.
    _width = std::max(1, width);
    _height = std::max(1, height);
    _scale = pixelsPerPoint > 0 ? pixelsPerPoint : 1.f;
    Input::Get().screenWidth = static_cast<float>(_width);
    Input::Get().screenHeight = static_cast<float>(_height);
}

// Keys and the gamepad have no position, so they tap the centre: (270, 480) on a 540x960 surface.
void WindowInput::Tap() {
    Input::Get().QueueTap(_width * 0.5f, _height * 0.5f);
}

void WindowInput::Key(WindowKey key) {
    switch (key) {
        case WindowKey::Space:
        case WindowKey::Enter:
            Tap();
            break;
        case WindowKey::Escape:
            OnBack.Raise();
            break;
        case WindowKey::F11:
            if (onToggleFullscreen) onToggleFullscreen();
            break;
        case WindowKey::F12:
            if (onScreenshot) onScreenshot();
            break;
        case WindowKey::Other:
            break;
    }
}

void WindowInput::MouseButton(bool down, float x, float y) {
    const float px = x * _scale, py = y * _scale;
    Input& in = Input::Get();
    // Remembered so that MouseMove reports drags only; movement with the button up is dropped.
    _mouseDown = down;
    if (down) {
        in.Queue({PointerType::Press, px, py, {}});
        return;
    }
    in.Queue({PointerType::Release, px, py, {}});
    in.Queue({PointerType::Click, px, py, {}});
}

void WindowInput::Finger(bool down, long long id, float x, float y) {
    const float px = x * static_cast<float>(_width), py = y * static_cast<float>(_height);
    Input& in = Input::Get();
    // With multi-touch off (the game's choice at boot) only the first finger down counts.
    if (down) {
        if (_fingerDown && !in.multiTouch) return;
        if (!_fingerDown) {
            _fingerDown = true;
            _finger = id;
        }
        in.Queue({PointerType::Press, px, py, {}});
        return;
    }
    // With multi-touch off, a finger whose press was ignored must not produce a release or click
    // either.
    if (!in.multiTouch && (!_fingerDown || id != _finger)) return;
    if (_fingerDown && id == _finger) _fingerDown = false;
    in.Queue({PointerType::Release, px, py, {}});
    in.Queue({PointerType::Click, px, py, {}});
}

void WindowInput::MouseMove(float x, float y) {
    if (_mouseDown) Input::Get().Queue({PointerType::Move, x * _scale, y * _scale, {}});
}

void WindowInput::FingerMove(long long id, float x, float y) {
    // Only the tracked finger moves the pointer, even with multi-touch on, so a second finger
    // cannot make a drag jump.
    if (!_fingerDown || id != _finger) return;
    Input::Get().Queue(
        {PointerType::Move, x * static_cast<float>(_width), y * static_cast<float>(_height), {}});
}

void WindowInput::PadA() {
    Tap();
}

void WindowInput::Focus(bool gained) {
    // Repeated reports of the same state stop here, so engine and audio are told once per change.
    if (_paused == !gained) return;
    _paused = !gained;
    Engine::Get().AppPause(_paused);
    AudioDevice::Get().SetPaused(_paused);
}

}  // namespace vx
