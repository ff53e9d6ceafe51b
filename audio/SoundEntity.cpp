/*
 * Keeps the first created player as the shared instance until its destruction.
 */
#include "audio/SoundEntity.h"

void SoundEntity::OnCreate() {
    if (!s_instance) s_instance = this;
}

void SoundEntity::OnDestroyed() {
    if (s_instance.Get() == this) s_instance = nullptr;
}
