#pragma once
#include "ui/BaseView.h"

/// The first race's tutorial overlay. Until the tutorial lands it closes itself at once.
class TutorialsView : public BaseView {
public:
    static constexpr const char* ClassName = "TutorialsView";
    void OnFirstFrame() override;
};
