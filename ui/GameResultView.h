#pragma once
#include "ui/BaseView.h"

/// The result screen. Until it lands it leads straight back to a new home screen with the next level.
class GameResultView : public BaseView {
public:
    static constexpr const char* ClassName = "GameResultView";
    void OnFirstFrame() override;
};
