#pragma once
#include "platform/core/ListedComponent.h"

namespace vx {

/// The ears of the game, on a scene object: 3D sources are heard relative to its world position and
/// orientation (forward +Z, up +Y). The first active listener is used; without one the ears stay at the
/// origin facing +Z.
class AudioListener : public ListedComponent<AudioListener, ListRemoval::KeepOrder> {
public:
    /// Master volume of everything the game plays, 0 to 1 (1 at start); kept when listeners come and go.
    static float Volume();
    /// Sets the master volume (clamped to 0..1), from the next audio phase on.
    static void SetVolume(float volume);
    /// The listener in use, or null.
    static AudioListener* Main();
};

}  // namespace vx
