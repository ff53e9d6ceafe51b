#pragma once
#include "ui/BaseView.h"

/// The chest screen. Until it lands it leads on to the result screen.
class GiftView : public BaseView {
public:
    static constexpr const char* ClassName = "GiftView";
    void OnFirstFrame() override;
};
