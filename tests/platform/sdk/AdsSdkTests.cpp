/*
 * Drives the ads SDK through simulated fills, latencies and video lengths, and checks which
 * callbacks reach the listener, in what order and when. The fixture registers a listener that
 * appends to heard; a test then sets a simulation, asks for an ad and calls Step, and only the
 * passing frames bring the answers. The SDK's state is static and so outlives a test, which is why
 * it is reset before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/SdkDispatch.h"
#include "tests/EngineFixture.h"
#include "tests/platform/sdk/SdkReset.h"

namespace {

// The ads stand-in with a listener that writes down each callback with the real time it arrived at.
class AdsSdkTest : public vxtest::EngineTest {
protected:
    struct Heard {
        std::string what, placeId;
        double at;
    };
    std::vector<Heard> heard;

    // Some tests call this again to start a further round. It leaves heard as it is, so they clear
    // that themselves. Listening comes after the reset, so the registration holds whatever the
    // reset does to the listener.
    void SetUp() override {
        EngineTest::SetUp();
        vxtest::ResetSdks();
        Listen();
    }
    void Listen() {
        vx::AdsListener l;
        l.interstitialStart = Note("interstitialStart");
        l.interstitialStop = Note("interstitialStop");
        l.interstitialFail = Note("interstitialFail");
        l.rewardStart = Note("rewardStart");
        l.rewardGiven = Note("rewardGiven");
        l.rewardAbandon = Note("rewardAbandon");
        l.rewardClose = Note("rewardClose");
        vx::AdsSdk::SetListener(l);
    }
    void TearDown() override {
        // The registered callbacks hold a pointer to this fixture, so the SDKs are reset before it
        // is destroyed.
        vxtest::ResetSdks();
        EngineTest::TearDown();
    }
    // The callback keeps the bare pointer, so the name must outlive the listener; the string
    // literals passed by Listen do.
    vx::AdsListener::Callback Note(const char* what) {
        return [this, what](const std::string& placeId, const std::string&) {
            heard.push_back({what, placeId, vx::Time::RealTime()});
        };
    }
    // Equal latency bounds leave nothing to chance in the timing, and a fill of 0 or 1 settles the
    // outcome. The abandon rate keeps its default.
    static vx::AdsSimulation Fixed(float fill, float latency, float length) {
        vx::AdsSimulation s;
        s.interstitialFill = s.rewardedFill = fill;
        s.minLatency = s.maxLatency = latency;
        s.interstitialLength = s.rewardedLength = length;
        return s;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.what);
        return out;
    }
};

TEST_F(AdsSdkTest, AFilledInterstitialStartsAfterTheLatencyAndClosesAfterItsLength) {
    vx::AdsSdk::SetSimulation(Fixed(1.f, 0.5f, 2.f));
    vx::AdsSdk::ShowInterstitial("int_finish");
    EXPECT_TRUE(heard.empty());  // never inside the call
    EXPECT_TRUE(vx::AdsSdk::Busy());
    // 180 frames of 1/60 s make 3 s, past the expected end at 0.5 + 2 = 2.5 s.
    Step(180, 1.0 / 60);
    ASSERT_EQ(Names(), (std::vector<std::string>{"interstitialStart", "interstitialStop"}));
    // Answers arrive on a frame, so one frame of delay is allowed.
    EXPECT_NEAR(heard[0].at, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(heard[1].at, 2.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(heard[1].placeId, "int_finish");
    EXPECT_FALSE(vx::AdsSdk::Busy());
}

TEST_F(AdsSdkTest, NoFillOrABusyServiceFails) {
    vx::AdsSdk::SetSimulation(Fixed(0.f, 0.2f, 1.f));
    vx::AdsSdk::ShowInterstitial("int_finish");
    Step(30);
    EXPECT_EQ(Names(), std::vector<std::string>{"interstitialFail"});
    heard.clear();
    vx::AdsSdk::SetSimulation(Fixed(1.f, 0.2f, 1.f));
    vx::AdsSdk::ShowInterstitial("int_finish");
    vx::AdsSdk::ShowInterstitial("int_restart");  // while the first is on its way
    Step(120);
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"interstitialFail", "interstitialStart", "interstitialStop"}));
    // The refused request is answered first, while the accepted one still waits out its latency
    // and then runs to its end.
    EXPECT_EQ(heard[0].placeId, "int_restart");
}

TEST_F(AdsSdkTest, CallbacksArriveInRealTimeWhileTheGameIsFrozen) {
    vx::AdsSdk::SetSimulation(Fixed(1.f, 0.5f, 1.f));
    vx::Time::SetTimeScale(0.f);
    vx::AdsSdk::ShowInterstitial("int_finish");
    Step(120);
    EXPECT_EQ(Names(), (std::vector<std::string>{"interstitialStart", "interstitialStop"}));
    // Game time stood still while both callbacks came, so the latency and length cannot be counted
    // on it.
    EXPECT_EQ(vx::Time::GameTime(), 0.0);
}

TEST_F(AdsSdkTest, ARewardedVideoIsReadyOnlyOnceLoadedAndFilled) {
    struct Case {
        float fill, abandon;
        std::vector<std::string> callbacks;
    };
    // Given and abandon exclude each other, and close follows either. Without a fill only the
    // return value tells of the refusal; no callback comes.
    const std::vector<Case> cases = {
        {0.f, 0.f, {}},
        {1.f, 0.f, {"rewardStart", "rewardGiven", "rewardClose"}},
        {1.f, 1.f, {"rewardStart", "rewardAbandon", "rewardClose"}},
    };
    for (const Case& c : cases) {
        SetUp();
        heard.clear();
        vx::AdsSimulation s = Fixed(c.fill, 0.3f, 2.f);
        s.rewardedAbandon = c.abandon;
        vx::AdsSdk::SetSimulation(s);
        EXPECT_FALSE(vx::AdsSdk::IsRewardedVideoReady("reward_relive"));
        EXPECT_FALSE(vx::AdsSdk::ShowRewardedVideo("reward_relive"));
        vx::AdsSdk::LoadRewardedVideo("reward_relive");
        EXPECT_FALSE(vx::AdsSdk::IsRewardedVideoReady("reward_relive"));  // still loading
        Step(30);
        EXPECT_EQ(vx::AdsSdk::IsRewardedVideoReady("reward_relive"), c.fill > 0) << c.fill;
        EXPECT_FALSE(vx::AdsSdk::IsRewardedVideoReady("reward_skip"));  // ready per placement
        EXPECT_EQ(vx::AdsSdk::ShowRewardedVideo("reward_relive"), c.fill > 0);
        Step(180);
        EXPECT_EQ(Names(), c.callbacks) << c.fill << " " << c.abandon;
        EXPECT_FALSE(vx::AdsSdk::IsRewardedVideoReady("reward_relive"));  // a video plays once
    }
}

TEST_F(AdsSdkTest, TheSameSeedReplaysTheSameFillsAndLatencies) {
    auto run = [this] {
        SetUp();
        heard.clear();
        // Seeded after the setup and before the first request, so both runs draw from the same
        // point.
        vx::Random::Seed(42);
        vx::AdsSimulation s;
        s.interstitialFill = 0.5f;
        vx::AdsSdk::SetSimulation(s);
        std::vector<std::pair<std::string, double>> out;
        for (int i = 0; i < 8; ++i) {
            vx::AdsSdk::ShowInterstitial("int_finish");
            // A request made while another is running fails whatever the fill, so each gets 600
            // frames before the next.
            Step(600);
        }
        for (const Heard& h : heard) out.push_back({h.what, h.at});
        vxtest::ResetSdks();
        // The runs are compared by exact times, so the clock has to start over too.
        vx::Time::Reset();
        return out;
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first, second);
    // Stops are left out: a request either fails or starts, so these two add up to the number of
    // requests.
    int fails = 0, starts = 0;
    for (const auto& [what, at] : first) {
        fails += what == "interstitialFail";
        starts += what == "interstitialStart";
    }
    // Eight requests at a fill of one half: some of each, from the seeded draws.
    EXPECT_EQ(fails + starts, 8);
    EXPECT_GT(fails, 0);
    EXPECT_GT(starts, 0);
}

TEST_F(AdsSdkTest, ResetDropsAnswersOnTheirWay) {
    vx::AdsSdk::SetSimulation(Fixed(1.f, 0.5f, 1.f));
    vx::AdsSdk::ShowInterstitial("int_finish");
    vx::AdsSdk::Reset();
    // Listening again makes the silence below meaningful: without a listener, nothing would be
    // heard even if the old answers were delivered.
    Listen();
    EXPECT_GT(vx::SdkDispatch::Pending(), 0u);  // the answers are still queued
    Step(120);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
