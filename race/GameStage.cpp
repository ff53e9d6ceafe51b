/*
 * Builds a race from the current level's stage template, ranks the racers each frame and books the
 * win. Create replaces the current stage; OnCreate finds the markers and colours the scene,
 * OnFirstFrame places the racers, and StartGame sets them off. pList keeps the racers in start
 * order, while _rankList is sorted by position and loses those who finish, so the difference in
 * size is the number of finishers. curInst points to the current stage, and coins are flushed at
 * several exits so that none depends on another.
 */
#include "race/GameStage.h"

#include "audio/Voice.h"
#include "data/GameSetting.h"
#include "data/StaticUtils.h"
#include "data/UserData.h"
#include "platform/app/App.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "race/InitScene.h"
#include "race/LevelColorSetting.h"
#include "services/FacebookEventHelper.h"
#include "track/AIData.h"
#include "track/BoxKey.h"
#include "track/CamerController.h"
#include "ui/GameResultView.h"
#include "ui/GameUIView.h"
#include "ui/GiftView.h"
#include "ui/TutorialsView.h"
#include "ui/UIManager.h"

namespace {
// A window closed or a run ended mid-race still keeps the coins taken so far.
[[maybe_unused]] const bool s_flushAtRunEnd = [] {
    vx::App::AddRunEndHook([](vx::App&) { UserData::FlushMoney(); });
    return true;
}();
}  // namespace

GameStage* GameStage::Create() {
    // The old stage goes first, while curInst still points to it.
    DestroyStage();
    // The race's sounds are ready before it starts: no cue loads its clip in a frame.
    Voice::PrepareEffects();
    try {
        const int level = UserData::latelyLevel();
        const std::string suffix = UserData::Inst().GetLevel(level);
        const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate(stagePath + suffix);
        vx::SceneObject* o =
            vx::Engine::Get().Instantiate(t, glm::vec3(0.f), t.GetTransform()->LocalRotation(), nullptr);
        return o->AddComponent<GameStage>();
    } catch (const std::exception& e) {
        // The error still ends this step at the engine's boundary; the run learns that no race came of it.
        vx::App::Get().RaceStartFailed(e.what());
        throw;
    }
}

// Does nothing without a current stage. The racers are instantiated without the stage as parent,
// so they have to be destroyed one by one here.
void GameStage::DestroyStage() {
    GameStage* s = curInst.Get();
    if (!s) return;
    for (auto& p : s->pList)
        if (p) vx::Engine::Get().Destroy(p->Object());
    vx::Engine::Get().Destroy(s->Object());
    curInst = nullptr;
    if (CamerController* cam = CamerController::inst.Get()) cam->RestCamera();
}

// Both markers are optional at this point. A missing StartPoint is searched by tag in SetUpRace;
// without a finish there is neither a key nor a total distance.
void GameStage::OnCreate() {
    curInst = this;
    vx::SceneObject* root = Object();
    if (vx::SceneObject* sp = root->Child("StartPoint")) _startPoint = sp->GetTransform();
    if (vx::SceneObject* ep = root->Child("roads_finish")) endPoint = ep->GetTransform();
    curLevelConfig = &LevelConfig::Get(UserData::Inst().GetLevelKey(UserData::latelyLevel()));
    vx::SceneObject* road = root->Child("Roads");
    // Stages name their road object in either of two spellings.
    if (!road) road = root->Child("roads");
    // A stage whose start marker is a direct child keeps its authored colours.
    if (!_startPoint && road) ColourStage(road->GetTransform());
}

namespace {

/// First active mesh renderer in the subtree of `t`, the object itself first; a content error when none.
vx::MeshRenderer& FirstMeshRenderer(vx::Transform* t) {
    vx::MeshRenderer* r = t->Object()->GetComponentInChildren<vx::MeshRenderer>();
    if (!r) throw vx::ContentError(t->Object()->Path() + ": no active mesh renderer to colour");
    return *r;
}

}  // namespace

void GameStage::ColourStage(vx::Transform* road) {
    const LevelColorSetting& palette = LevelColorSetting::inst();
    const glm::vec4& roadColor =
        LevelColorSetting::At(palette.RoadColorList, curLevelConfig->roadColor, "RoadColorList");
    vx::MeshRenderer& roadRenderer = FirstMeshRenderer(road);
    // The shared material: every object that uses it takes the road colour.
    if (vx::Material* m = roadRenderer.SharedMaterial()) m->SetColor(roadColor);
    const glm::vec4 fog =
        LevelColorSetting::At(palette.FogColorList, curLevelConfig->fogColor, "FogColorList");
    vx::RenderSettings::fogColor = fog;
    const SkyColor& sky =
        LevelColorSetting::At(palette.SkyColorList, curLevelConfig->bgColor, "SkyColorList");
    // The fog colour is also the middle colour of the camera's background, so distant track fades
    // into a matching backdrop.
    if (CamerController* cam = CamerController::inst.Get()) cam->SetBgMat(sky.TopColor, fog, sky.BottomColor);
    if (vx::SceneObject* horizon = Object()->Child("Horizon_ground"))
        FirstMeshRenderer(horizon->GetTransform()).GetMaterial()->SetColor(sky.BottomColor);
}

// Failures are reported to the app and then rethrown, as in Create, since set-up runs after Create
// has already returned.
void GameStage::OnFirstFrame() {
    try {
        SetUpRace();
    } catch (const std::exception& e) {
        vx::App::Get().RaceStartFailed(e.what());
        throw;
    }
}

void GameStage::SetUpRace() {
    if (!_startPoint) {
        vx::SceneObject* sp = vx::Engine::Get().FindWithTag("StartPoint");
        if (!sp) throw vx::ContentError("no object tagged \"StartPoint\" in the stage");
        _startPoint = sp->GetTransform();
        // While Tutorials() is false, only the first slot is used and the player runs alone. This
        // branch does not schedule StartGame; the one below does.
        InitPlayer(UserData::Tutorials() ? _startPoint->ChildCount() : 1);
    } else {
        InitPlayer(_startPoint->ChildCount());
        // Put off to the end of the frame so that the key and the total distance below are in
        // place before the racers start.
        StaticUtils::DelayEndOfFrame(this, [this] { StartGame(); });
    }
    if (endPoint && _startPoint->ChildCount() > 0 && !pList.empty()) {
        if (curLevelConfig->hasKey) {
            const glm::vec3 end = endPoint->Position();
            // The key takes its x from the first start slot and floats 1.2 above the finish: a
            // slot at x -2 and a finish at (0, 3, 500) put it at (-2, 4.2, 500).
            const glm::vec3 at(_startPoint->GetChild(0)->Position().x, end.y + 1.2f, end.z);
            BoxKey::Create(at, pList[0] ? pList[0]->GetTransform() : nullptr);
        }
        // Measured along z only, the axis RankingPass also sorts by.
        totalDistance = endPoint->Position().z - _startPoint->Position().z;
    }
    if (vx::Trace::Enabled()) {
        vx::Trace::Emit("stage", {{"level", UserData::latelyLevel()},
                                  {"key", curLevelConfig->key},
                                  {"racers", pList.size()},
                                  {"hasKey", curLevelConfig->hasKey},
                                  {"totalDistance", totalDistance}});
    }
}

// The count is the number of slots to look at, not of racers made: four slots with one inactive
// give three racers.
void GameStage::InitPlayer(int count) {
    const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate("Prefabs/Player");
    for (int i = 0; i < count; ++i) {
        vx::Transform* slot = _startPoint->GetChild(i);
        if (!slot->Object()->ActiveSelf()) continue;
        vx::SceneObject* o = vx::Engine::Get().Instantiate(t);
        o->GetTransform()->SetPosition(slot->Position());
        // Only the slot's position is taken over; its rotation is ignored.
        o->GetTransform()->SetRotation(glm::quat(1, 0, 0, 0));
        Protagonist* p = o->GetComponent<Protagonist>();
        if (!p) throw vx::ContentError("Prefabs/Player has no Protagonist");
        // Each racer enters both lists, so their sizes start equal and RankingPass counts no
        // finishers yet.
        pList.emplace_back(p);
        _rankList.emplace_back(p);
        ProtagonistData data;
        // The slot index decides who is the player, so the first slot is the player's and the
        // others get a random name and colour.
        if (i == 0) {
            data.aiType = AIType::Player;
        } else {
            data.aiType = AIType::AI;
            data.name = AIData::Inst().GetRandomName();
            data.color = LevelColorSetting::inst().RandomColor();
        }
        o->SetName(i == 0 ? "Player" : "Player_AI");
        p->InitData(data);
    }
}

void GameStage::StartGame() {
    if (!pList.empty())
        if (CamerController* cam = CamerController::inst.Get()) cam->SetPlayer(pList[0].Get());
    for (auto& p : pList)
        if (p) p->StartGame();
    if (!UserData::Tutorials()) UIManager::OpenWindow<TutorialsView>();
    // Four race tunes in turn; a counter below 1 (a save edited by another tool) wraps backwards.
    const int tune = ((UserData::latelyLevel() % 4) + 4) % 4 + 1;
    // Level 4 gives tune 1 and level 6 tune 3; level -1 has remainder -1, which becomes 3 and so
    // gives tune 4.
    Voice::PlayBgMusic(Voice::BgMusicName + std::to_string(tune));
}

// A selection sort in place, furthest z first. Places already taken by finishers are added on top:
// with five racers and two finished, the leader of the remaining three gets rank 3.
void GameStage::RankingPass() {
    const int finished = static_cast<int>(pList.size() - _rankList.size());
    const size_t n = _rankList.size();
    for (size_t i = 0; i < n; ++i) {
        size_t best = i;
        // A racer that no longer exists sorts behind the living ones, so it takes no rank from
        // them.
        float bestZ = _rankList[i] ? _rankList[i]->GetTransform()->Position().z : -1e30f;
        for (size_t j = i + 1; j < n; ++j) {
            const float z = _rankList[j] ? _rankList[j]->GetTransform()->Position().z : -1e30f;
            // Strictly greater, so a racer level with the current best does not displace it.
            if (z > bestZ) {
                best = j;
                bestZ = z;
            }
        }
        if (best != i) std::swap(_rankList[i], _rankList[best]);
        if (_rankList[i]) _rankList[i]->Data().rank = static_cast<int>(i) + 1 + finished;
    }
}

void GameStage::OnFrame() {
    // Ranked before the trace below, which therefore reports this frame's ranks.
    if (!_rankList.empty()) RankingPass();
    InitScene* boot = InitScene::inst.Get();
    if (boot && !pList.empty() && pList[0])
        boot->GetTransform()->SetPosition(pList[0]->GetTransform()->Position());
    if (vx::Trace::Enabled() && !pList.empty() && vx::Time::FrameCount() % vx::Trace::Every() == 0)
        TraceRacers();
}

void GameStage::TraceRacers() {
    vx::TraceValue list = vx::TraceValue::Array();
    for (size_t i = 0; i < pList.size(); ++i) {
        Protagonist* p = pList[i].Get();
        // Skipped without renumbering: "i" stays the index in pList, so a racer keeps its number
        // for the whole trace.
        if (!p) continue;
        const glm::vec3 pos = p->GetTransform()->Position();
        const glm::vec3 v = p->Velocity();
        list.Push({{"i", i},
                   {"x", pos.x},
                   {"y", pos.y},
                   {"z", pos.z},
                   {"vx", v.x},
                   {"vy", v.y},
                   {"vz", v.z},
                   {"state", BodyStateName(p->bodyState())},
                   {"rank", p->Data().rank}});
    }
    vx::TraceValue fields;  // built by hand so that the list is moved, not copied
    fields.Add("list", std::move(list));
    vx::Trace::Emit("racers", fields);
}

// Taking the racer off the list freezes its rank at the last value RankingPass wrote and raises
// the offset for the rest: when the leader of four passes, the next one is ranked 2. A second call
// for the same racer removes nothing.
void GameStage::PlayerPassEndPoint(Protagonist* p) {
    std::erase_if(_rankList, [p](const vx::Ref<Protagonist>& r) { return r.Get() == p; });
}

void GameStage::GameSuccess() {
    UserData::FlushMoney();  // the race's coins, in one write
    // The rest depends on the race window having been closed here; on false the level does not
    // advance and no finish is announced.
    if (!UIManager::GetInst()->CloseOpenedWindow<GameUIView>()) return;
    // The key count is read when the delay ends, not now, so a key credited in those two seconds
    // still counts. With a MaxKeyCount of 3, two keys open the result view and three the gift
    // view.
    StaticUtils::DelayToDo(this, 2.f, [] {
        if (UserData::Inst().HasBoxKey() < GameSetting::inst().MaxKeyCount)
            UIManager::OpenWindow<GameResultView>();
        else
            UIManager::OpenWindow<GiftView>();
    });
    // Sent before AdvanceLevel, so that it carries the level just won and not the next one.
    FacebookEventHelper::TrackLevelAchievedEvent(UserData::latelyLevel());
    UserData::AdvanceLevel();
    vx::App::Get().RaceFinished();
    // Last, so whatever looks at the finish (the celebration) can break only itself, never the finish.
    PlayerFinished.Raise();
}

void GameStage::ChagePole() {
    if (!RePoleSkinEvent.Empty()) RePoleSkinEvent.Raise();
}

void GameStage::OnAppPause(bool paused) {
    // A phone may end a paused app without another word: the coins of the race so far go to the store now.
    if (paused) UserData::FlushMoney();
}

void GameStage::OnDestroyed() {
    UserData::FlushMoney();
    // A new stage may already have taken curInst by the time this one is torn down, so it is
    // cleared only if it still points here.
    if (curInst.Get() == this) curInst = nullptr;
}
