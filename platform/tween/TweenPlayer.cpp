/*
 * Builds a tween from the derived class's Make, applies the shared timing to it and forwards its
 * callbacks to the component's events. The first frame or an earlier control call triggers the
 * build. The start state saved at the first start lets Restart rebuild a freed tween from the same
 * place.
 */
#include "platform/tween/TweenPlayer.h"

namespace vx {

void TweenPlayer::Build() {
    // Set before Make, which may throw, so a failed build isn't tried again by each later control
    // call.
    _built = true;
    _tween = Make();
    if (!_tween) return;
    _tween.SetDelay(delay).SetLoops(loops, loopType).SetRealTime(realTime).SetAutoKill(autoKill).LinkTo(this);
    if (!curve.Empty())
        _tween.SetEase(curve);
    else
        _tween.SetEase(ease);
    _tween
        .OnStart([this] {
            if (!_hasStart) _hasStart = CaptureStart(_start);
            OnStart.Raise();
        })
        .OnStepComplete([this] { OnStepComplete.Raise(); })
        .OnComplete([this] { OnComplete.Raise(); });
    if (!autoPlay) _tween.Pause();
}

void TweenPlayer::EnsureBuilt() {
    if (!_built) Build();
}

void TweenPlayer::OnFirstFrame() {
    EnsureBuilt();
}

void TweenPlayer::OnDestroyed() {
    _tween.Kill();
}

void TweenPlayer::Play() {
    EnsureBuilt();
    _tween.Play();
}

void TweenPlayer::Pause() {
    EnsureBuilt();
    _tween.Pause();
}

void TweenPlayer::Restart() {
    EnsureBuilt();
    if (_tween.IsActive()) {
        _tween.Restart();
        return;
    }
    // The tween was freed (auto-kill after completing, or killed): put the target back where the first run
    // started and build it again.
    if (_hasStart) RestoreStart(_start);
    Build();
    // Build leaves the tween paused without autoPlay, yet a restart must run.
    _tween.Play();
}

void TweenPlayer::Complete(bool withCallbacks) {
    EnsureBuilt();
    _tween.Complete(withCallbacks);
}

void TweenPlayer::Kill() {
    EnsureBuilt();
    _tween.Kill();
}

void TweenPlayer::Rebuild() {
    _tween.Kill();
    _hasStart = false;
    Build();
}

Tween TweenPlayer::GetTween() {
    EnsureBuilt();
    return _tween;
}

}  // namespace vx
