#pragma once

/// The life of a vaulting pole.
enum class PoleState {
    Run = 0,      ///< carried by a running racer, following it
    Jump = 1,     ///< vaulting, or carried after the vault
    Discard = 2,  ///< thrown away
};
