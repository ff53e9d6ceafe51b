#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "race/LUtils.h"

/// Base of every window: opened, found and closed through UIManager.
class BaseView : public vx::Component {
public:
    /// Run when the window closes, when set.
    std::function<void()> CloseCallBack;
    /// Hook run by the manager right after the window opened, with the open call's arguments.
    virtual void Init(const std::vector<std::string>& /*args*/) {}
    /// Seconds (real time) a closed window's look takes to fade out.
    static constexpr float CloseFadeTime = 0.2f;
    /// Runs CloseCallBack, then destroys the window's object at the end of the frame; its last look
    /// fades out over the screens behind and after it.
    virtual void Close();
    /// Runs CloseCallBack, leaves the manager's list at once and destroys the object after `delayTime` s.
    void DelayClose(float delayTime);
    void OnDestroyed() override;
    /// Tall screens (height / width above 2.1): the window's top edge moves 88 units down, clear of the
    /// notch, and its right edge sits on its anchor. Nothing changes at 2.1 or below.
    void OpeniPhoneX();
    /// Component T at the child path below `parent`, or nullptr.
    template <class T>
    static T* Find(const vx::Transform* parent, std::string_view namePath) {
        return LUtils::Find<T>(parent, namePath);
    }
};
