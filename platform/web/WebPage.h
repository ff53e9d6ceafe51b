// Private to vx_platform and the web build's main.
#pragma once
#include <string_view>

namespace vx {

/// What the game tells the page it runs in (web/index.html): each call reaches a hook on the page's
/// Module object when the page set one, and nothing otherwise.
namespace WebPage {
/// Milliseconds since the page's navigation started (the browser's clock of the page).
double NavigationMs();
/// The first frame of the game is on the canvas (Module.onFirstFrame(ms since navigation)).
void FirstFrame();
/// The run ended with this exit code (Module.onQuit(code)).
void Quit(int code);
/// Hands the saved progress written since the last call to the browser's storage (IndexedDB), before
/// the next frame; nothing when nothing changed (web/pre.js, Module.vxPersist).
void PersistSaves();
/// The page's benchmark finished; `json` holds its figures (Module.onBench(json)).
void BenchDone(std::string_view json);
/// A short vibration of `ms` milliseconds where the browser has navigator.vibrate; false otherwise.
bool Vibrate(int ms);
}  // namespace WebPage

}  // namespace vx
