#pragma once
#include "platform/core/Component.h"

/// A vaulting pole carried by a racer. Racers will vault on it over the vault bars; for now a pole can
/// only be thrown away.
class Pole : public vx::Component {
public:
    /// Throws the pole away: it leaves the racer, falls on the thrown-pole layer and goes after a while.
    void Discard();
};
