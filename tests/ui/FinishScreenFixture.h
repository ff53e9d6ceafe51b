#pragma once
#include <filesystem>

#include "data/UserData.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "tests/race/RaceFixture.h"

namespace vxtest {

/// The race world of RaceTest with the shipped window templates, sprites and chest animations, for the
/// screens that follow a finish. RaceWith builds a stage whose player's racer holds a given rank.
class FinishScreenTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        vx::UiSystem::Get().Reset();
        namespace fs = std::filesystem;
        const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(oldRoot / "UI", dir / "assets" / "UI", opts);
        fs::create_directories(dir / "assets" / "Materials");
        fs::copy(oldRoot / "Materials" / "UIGray.json", dir / "assets" / "Materials" / "UIGray.json", opts);
        UserData::Tutorials(true);  // every slot gets a racer
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        RaceTest::TearDown();
    }
    /// A stage of the current level with `racers` racers, the player's ranked `rank` (as frozen at a finish).
    GameStage* RaceWith(int racers, int rank) {
        WriteStage(UserData::Inst().GetLevelKey(UserData::latelyLevel()), racers);
        vx::AssetStore::Get().ClearCache();  // the stage template changes between cases
        GameStage* s = MakeStage();
        Racer(s, 0).Data().rank = rank;
        return s;
    }
};

}  // namespace vxtest
