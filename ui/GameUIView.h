#pragma once
#include "ui/BaseView.h"

/// The race HUD. Until the HUD lands it is an empty window that marks the race as running.
class GameUIView : public BaseView {
public:
    static constexpr const char* ClassName = "GameUIView";
};
