/*
 * Drives the ad manager through its static entry points and through simulated ads, and checks how
 * far apart interstitials are kept and what becomes of the callbacks. A granted or offline
 * interstitial request leaves a stop action stored, which runs when an interstitial closes; the
 * close also restarts the gap. Rewarded videos hold the time scale at zero between their start and
 * whichever end is reported. Pacing reads a clock that moves only through `Pass`, while `Step`
 * runs frames, so a test that needs both kinds of time must advance each one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/UserData.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/WallClock.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/Network.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "services/ADSManager.h"
#include "tests/EngineFixture.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"
#include "tests/platform/sdk/SdkReset.h"
#include "ui/QuickHint.h"
#include "ui/QuickHintItem.h"
#include "ui/UIManager.h"

namespace {

using namespace std::chrono_literals;

// The ad pacing on a fresh save at level 3 with the network on; the wall clock is the test's own and
// moves only when the test says so, whatever the frames do to game time.
class ADSManagerTest : public vxtest::EngineTest {
protected:
    vxtest::TempDir dir{"vx_ads"};
    // A fixed point 1000 hours past the clock's epoch, so no result depends on the machine's date.
    vx::WallClock::TimePoint now = vx::WallClock::TimePoint{} + 1000h;
    // Counts the runs of the stop action that `Ask` hands over, not the requests made.
    int stops = 0;

    void SetUp() override {
        EngineTest::SetUp();
        vx::UiSystem::Get().Reset();
        vxtest::ResetSdks();
        vx::RunState::StartAfresh();
        vx::KeyValueStore::OpenMain(dir / "data");
        vx::RunState::StartAfresh();
        UserData::latelyLevel(3);
        // The lambda reads the member at each call, so a change to `now` shows at the next query
        // without setting the source again.
        vx::WallClock::SetSource([this] { return now; });
    }
    // Closes the trace here as well, because a failed ASSERT leaves a test body before its own
    // close. The store is closed while `dir` still exists, since fixture members are destroyed
    // only after TearDown.
    void TearDown() override {
        vx::Trace::Close();
        vxtest::ResetSdks();
        vx::RunState::StartAfresh();
        vx::KeyValueStore::CloseMain();
        vx::UiSystem::Get().Reset();
        EngineTest::TearDown();
    }
    // Returns whether an interstitial may be shown now. A false result does not tell whether the
    // stop action was kept: offline it is, on early levels or without ads it is not.
    bool Ask(CBLoaction at = CBLoaction::int_finish) {
        return ADSManager::ShowChartBoost(at, [this] { ++stops; });
    }
    void Pass(std::chrono::milliseconds ms) { now += ms; }
};

// The limit is strict: 40,000 ms after the first use is still refused and 40,001 ms is allowed.
TEST_F(ADSManagerTest, TheGapIsMoreThanFortyWallClockSeconds) {
    struct Case {
        std::chrono::milliseconds after;
        bool allowed;
    };
    const Case cases[] = {
        {0ms, false}, {39'999ms, false}, {40'000ms, false}, {40'001ms, true}, {41'000ms, true}};
    for (const Case& c : cases) {
        // Drops the pacing state left by the previous row, so each row measures its gap from its
        // own first use.
        vx::RunState::StartAfresh();
        const auto start = now;
        ADSManager::LastShowAdsTime();  // the pacing state is first used now
        Pass(c.after);
        EXPECT_EQ(Ask(), c.allowed) << c.after.count() << " ms";
        if (c.allowed) {
            // The grant itself moves the last-show time to now, even though no ad has closed, so
            // the second request finds a gap of zero.
            EXPECT_EQ(ADSManager::LastShowAdsTime(), now);
            EXPECT_FALSE(Ask()) << "an immediate second request";
        }
        // Puts the clock back so that the rows do not add up.
        now = start;
    }
}

TEST_F(ADSManagerTest, GameTimeDoesNotCountTowardTheGap) {
    ADSManager::LastShowAdsTime();
    Step(60 * 50, 1.0 / 60);  // fifty seconds of game and virtual time, no wall-clock time
    ASSERT_GT(vx::Time::GameTime(), 45.0);
    EXPECT_FALSE(Ask());
    // And a frozen game still counts wall-clock time.
    vx::Time::SetTimeScale(0.f);
    // With the time scale at zero, only this wall-clock step can open the gap: 41 s is past the 40
    // s limit.
    Pass(41s);
    EXPECT_TRUE(Ask());
}

TEST_F(ADSManagerTest, EarlyLevelsAndPlayersWithoutAdsNeverGetOneAndStoreNothing) {
    ADSManager::LastShowAdsTime();
    // Far beyond the gap, so a refusal below can come only from the level or from the no-ads
    // setting.
    Pass(100s);
    for (int level : {1, 2}) {
        UserData::latelyLevel(level);
        EXPECT_FALSE(Ask(CBLoaction::Restart)) << level;
        EXPECT_FALSE(ADSManager::CharBoostStopCall) << level;
        // The location is recorded even for a refused request; only the stop action is left out.
        EXPECT_EQ(ADSManager::slastShowChartBoostLocation, CBLoaction::Restart);
    }
    // Level 3 is allowed ads, which leaves the no-ads setting as the one reason to refuse.
    UserData::latelyLevel(3);
    UserData::SetNoAds();
    EXPECT_FALSE(Ask(CBLoaction::BackGround));
    EXPECT_FALSE(ADSManager::CharBoostStopCall);
    EXPECT_EQ(ADSManager::slastShowChartBoostLocation, CBLoaction::BackGround);
}

TEST_F(ADSManagerTest, OfflineKeepsTheStopActionForTheNextClosingInterstitial) {
    ADSManager::LastShowAdsTime();
    Pass(100s);
    vx::Network::SetReachability(vx::NetworkReachability::NotReachable);
    EXPECT_FALSE(Ask());
    // Unlike the refusals for level or no-ads, being offline still stores the action, and the next
    // close runs it once and clears it.
    ASSERT_TRUE(ADSManager::CharBoostStopCall);
    vx::Network::SetReachability(vx::NetworkReachability::ViaCarrierDataNetwork);
    ADSManager::OnInterstitialStop("int_finish", "closed");
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(ADSManager::CharBoostStopCall);
    EXPECT_EQ(ADSManager::LastShowAdsTime(), now);
}

// On the test's clock: granted at 41 s, failed and then closed at 71 s, refused at 111 s because
// exactly 40 s have passed since the close, granted at 112 s.
TEST_F(ADSManagerTest, AClosingInterstitialRestartsTheGapAndAFailedOneChangesNothing) {
    ADSManager::LastShowAdsTime();
    Pass(41s);
    ASSERT_TRUE(Ask());
    Pass(30s);  // the ad ran for half a minute
    ADSManager* m = Make("Boot")->AddComponent<ADSManager>();
    {
        vx::LogCapture log;
        const auto before = ADSManager::LastShowAdsTime();
        m->OnInterstitialFail();
        EXPECT_EQ(log.Count(vx::LogLevel::Info, "OnInterstitialFail:::cha ping  shi bai"), 1);
        EXPECT_EQ(ADSManager::LastShowAdsTime(), before);
        EXPECT_TRUE(ADSManager::CharBoostStopCall);
        EXPECT_EQ(stops, 0);
    }
    ADSManager::OnInterstitialStop("int_finish", "closed");
    EXPECT_EQ(stops, 1);
    Pass(40s);
    EXPECT_FALSE(Ask()) << "71 s after the allowed one, but only 40 s after the close";
    Pass(1s);
    EXPECT_TRUE(Ask());
    // A close with nothing stored only restarts the time.
    ADSManager::CharBoostStopCall = nullptr;
    // Moves the clock off the last grant, so the equality below can hold only if the close wrote
    // the time.
    Pass(5s);
    ADSManager::OnInterstitialStop("int_finish", "closed");
    EXPECT_EQ(ADSManager::LastShowAdsTime(), now);
    EXPECT_EQ(stops, 1);
}

TEST_F(ADSManagerTest, TheAdsServiceReportsThroughTheComponentOnTheMainThread) {
    Make("Boot")->AddComponent<ADSManager>();
    vx::AdsSimulation s;
    s.interstitialFill = 1.f;
    // Equal bounds take the randomness out of the latency, so fixed step counts land at known
    // points of the ad.
    s.minLatency = s.maxLatency = 0.5f;
    s.interstitialLength = 3.f;
    vx::AdsSdk::SetSimulation(s);
    ADSManager::LastShowAdsTime();
    Pass(41s);
    ASSERT_TRUE(Ask());
    vx::AdsSdk::ShowInterstitial(ADSManager::PlaceId(CBLoaction::int_finish));
    Step(60);
    EXPECT_EQ(stops, 0);  // on screen
    // Frames do not move the test's clock. Without this step the close would carry the same time
    // as the grant, and the check on the restarted gap would prove nothing.
    Pass(3s);
    Step(180);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ADSManager::LastShowAdsTime(), now);  // the close restarted the gap
    // No fill: the fail line, and the stored action waits.
    s.interstitialFill = 0.f;
    vx::AdsSdk::SetSimulation(s);
    // The gap now runs from the close, so another 41 s is needed before a request is granted.
    Pass(41s);
    ASSERT_TRUE(Ask());
    vx::LogCapture log;
    vx::AdsSdk::ShowInterstitial(ADSManager::PlaceId(CBLoaction::int_finish));
    Step(60);
    EXPECT_EQ(log.Count(vx::LogLevel::Info, "OnInterstitialFail:::cha ping  shi bai"), 1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(ADSManager::CharBoostStopCall);
}

TEST_F(ADSManagerTest, ARewardedVideoFreezesGameTimeUntilItEnds) {
    const vxtest::TempDir traceDir{"vx_ads_trace"};
    const auto file = traceDir / "t.jsonl";
    ASSERT_TRUE(vx::Trace::Open(file.string()));
    Make("Boot")->AddComponent<ADSManager>();
    vx::AdsSimulation s;
    s.rewardedFill = 1.f;
    s.minLatency = s.maxLatency = 0.2f;
    s.rewardedLength = 2.f;
    vx::AdsSdk::SetSimulation(s);
    int rewards = 0, starts = 0;
    ADSManager::RewardStartAction = [&] { ++starts; };
    vx::AdsSdk::LoadRewardedVideo(ADSManager::PlaceId(VideoPos::reward_freecoin));
    // Lets the load finish first; `PlayVideo` with no video ready shows a hint instead of playing.
    Step(30);
    ADSManager::PlayVideo(VideoPos::reward_freecoin, [&] { ++rewards; });
    Step(1);
    EXPECT_EQ(vx::Time::TimeScale(), 0.f);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(ADSManager::RewardStartAction);  // runs once
    const double frozenAt = vx::Time::GameTime();
    // Frames go on while game time stands still, and the ad still reaches its end, so its length
    // cannot be counted in scaled time.
    Step(60);
    EXPECT_EQ(vx::Time::GameTime(), frozenAt);
    Step(90);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    EXPECT_FALSE(ADSManager::VideoPlayEnd);  // the close that follows the reward clears it
    EXPECT_EQ(ADSManager::LastShowAdsTime(), now);
    Step(10);
    EXPECT_GT(vx::Time::GameTime(), frozenAt);
    vx::Trace::Close();
    const auto scales = vxtest::TraceReader(file).Of("timescale");
    // One freeze and one restore: the close that follows the reward adds no third change of scale.
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0]["value"], 0.0);
    EXPECT_EQ(scales[1]["value"], 1.0);
}

TEST_F(ADSManagerTest, EveryWayOutOfARewardedVideoRestoresTime) {
    struct Case {
        void (*end)(const std::string&, const std::string&);
        bool rewarded;
    };
    const Case cases[] = {{&ADSManager::RewardDidGiven, true},
                          {&ADSManager::RewardDidAbandon, false},
                          {&ADSManager::RewardDidClose, false}};
    // Calls the handlers directly, one end per start. A reward runs the stored action and keeps
    // it; abandoning or closing drops it without running it.
    for (const Case& c : cases) {
        int rewards = 0;
        ADSManager::VideoPlayEnd = [&] { ++rewards; };
        ADSManager::RewardStart("reward_relive", "started");
        EXPECT_EQ(vx::Time::TimeScale(), 0.f);
        c.end("reward_relive", "");
        EXPECT_EQ(vx::Time::TimeScale(), 1.f);
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(ADSManager::VideoPlayEnd), c.rewarded);  // a reward keeps it
        // The action refers to this pass's `rewards`, and a reward leaves it stored, so it must go
        // before that variable does.
        ADSManager::VideoPlayEnd = nullptr;
    }
}

TEST_F(ADSManagerTest, NoRewardedVideoReadyShowsTheNotReadyToastInTheMiddle) {
    ASSERT_NE(UIManager::GetInst(), nullptr);
    int rewards = 0;
    ADSManager::PlayVideo(VideoPos::reward_relive, [&] { ++rewards; });
    QuickHint* hint = QuickHint::slef.Get();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->last);
    EXPECT_EQ(hint->last->text->text, "Ads are not ready yet. Please try again in a few seconds.");
    // The reward action is not kept when nothing can play, so a later video cannot pay out for
    // this request.
    EXPECT_FALSE(ADSManager::VideoPlayEnd);
    Step(600);  // the default stand-in never fills one
    EXPECT_EQ(rewards, 0);
    // Time was not left frozen by a video that did not start.
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    EXPECT_FALSE(vx::AdsSdk::IsRewardedVideoReady(ADSManager::PlaceId(VideoPos::reward_relive)));
}

TEST_F(ADSManagerTest, TheBannerHidesOnlyForPlayersWithoutAds) {
    UIManager* ui = UIManager::GetInst();
    ASSERT_TRUE(ui->_bannerObj);
    ADSManager::BannerShow(AdsPosition::Bottom);
    EXPECT_TRUE(ui->_bannerObj->ActiveSelf());
    UserData::SetNoAds();
    // Both positions act on the same banner object: asking for the top one hides what the bottom
    // one showed.
    ADSManager::BannerShow(AdsPosition::Top);
    EXPECT_FALSE(ui->_bannerObj->ActiveSelf());
    ADSManager::HideAds(AdsPosition::Top);
    EXPECT_FALSE(ui->_bannerObj->ActiveSelf());
}

}  // namespace
