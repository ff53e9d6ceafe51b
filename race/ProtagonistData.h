#pragma once
#include <glm/vec4.hpp>
#include <string>

/// Who drives a racer.
enum class AIType { Player = 0, AI = 1 };

/// Per-racer record made by the stage.
struct ProtagonistData {
    std::string name;      ///< rival's display name; empty for the player's racer
    int rank = 0;          ///< 1-based place, frozen at the finish
    glm::vec4 color{0.f};  ///< rival's name-tag colour; zeros for the player's racer
    AIType aiType = AIType::Player;
};
