#pragma once
#include <string>
#include <vector>

#include "data/LevelConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "race/Protagonist.h"

/// The race stage: a copy of the current level's stage template with this component on its root. Colours
/// the stage, spawns the racers on the start slots, ranks them every frame and runs the player's finish.
class GameStage : public vx::Component {
public:
    /// Path prefix of stage templates.
    static inline const std::string stagePath = "Prefabs/Stage/Stage_";
    /// The finish marker (direct child "roads_finish"), or none.
    vx::Ref<vx::Transform> endPoint;
    /// Every racer in spawn order; entry 0 is the player's racer.
    std::vector<vx::Ref<Protagonist>> pList;
    /// The current level's row.
    const LevelConfig* curLevelConfig = nullptr;
    /// World-z distance from the start marker to the finish marker.
    float totalDistance = 0.f;
    /// Subscribers re-skin the vault bars after the player changed the pole.
    vx::Event<> RePoleSkinEvent;
    /// The current stage, or none.
    static inline vx::Ref<GameStage> curInst;
    /// Raised last in the player's finish, after the level advanced; the window manager opens the finish
    /// celebration on it.
    static inline vx::Event<> PlayerFinished;

    /// Destroys any current stage, creates the current level's stage and returns its component.
    static GameStage* Create();
    /// Destroys the current stage and its racers; nothing when there is none.
    static void DestroyStage();
    /// Starts the race: camera on the player's racer, every racer runs, music.
    void StartGame();
    /// Takes `p` out of the ranking; a second call changes nothing.
    void PlayerPassEndPoint(Protagonist* p);
    /// The player's finish: closes the HUD, opens the result or chest screen 2 s later, advances the level.
    void GameSuccess();
    float TotalDistance() const { return totalDistance; }
    /// Calls every RePoleSkinEvent subscriber.
    void ChagePole();
    /// The racers still running, in rank order.
    const std::vector<vx::Ref<Protagonist>>& RankList() const { return _rankList; }
    /// One ranking pass (run every frame); allocates nothing.
    void RankingPass();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    /// Going to the background writes the race's coins so far to the store.
    void OnAppPause(bool paused) override;
    /// Writes the race's coins so far to the store (a race left or a run ending mid-race).
    void OnDestroyed() override;

private:
    void ColourStage(vx::Transform* road);
    void InitPlayer(int count);
    /// The racers, the key and the stage trace line; throws when the stage's content cannot race.
    void SetUpRace();
    void TraceRacers();
    vx::Ref<vx::Transform> _startPoint;
    std::vector<vx::Ref<Protagonist>> _rankList;
};
