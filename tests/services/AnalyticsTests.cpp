/*
 * Sends events through the two analytics facades and reads back what reached the trace and the
 * log. Both services drop events with a warning until they are ready: the social one after an
 * activation and a short initialisation, the attribution one after `Init`. A typical test starts a
 * service, tracks some events, calls `Sent` once and compares by index. The first three entries
 * are then the service's own start-up events, so tracked events begin at index 3.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RunState.h"
#include "platform/core/Trace.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "services/AppsFlyerEventHelper.h"
#include "services/CommonString.h"
#include "services/FacebookEventHelper.h"
#include "tests/EngineFixture.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"
#include "tests/platform/sdk/SdkReset.h"

namespace {

// Both facades over fresh stand-ins, tracing to a file of the test's own.
class AnalyticsTest : public vxtest::EngineTest {
protected:
    vxtest::TempDir dir{"vx_analytics"};

    // A fatal failure to open the trace here makes GoogleTest skip the test body, so no test runs
    // without its trace file.
    void SetUp() override {
        EngineTest::SetUp();
        vxtest::ResetSdks();
        ASSERT_TRUE(vx::Trace::Open((dir / "t.jsonl").string()));
    }
    // Environment variables belong to the whole process, so a developer key set by one test would
    // otherwise reach the tests after it.
    void TearDown() override {
        vx::Trace::Close();
        vxtest::ResetSdks();
        ::unsetenv(AppsFlyerEventHelper::DevKeyVariable);
        EngineTest::TearDown();
    }
    // The `analytics` events so far, as "sdk name" and their params.
    std::vector<nlohmann::json> Sent() {
        // Closing comes first so that the file is complete when it is read. Call this once, after
        // the last event of interest: a second call reads the same first file again and misses
        // everything sent in between.
        vx::Trace::Close();
        const auto out = vxtest::TraceReader(dir / "t.jsonl").Of("analytics");
        EXPECT_TRUE(vx::Trace::Open((dir / "t2.jsonl").string()));  // later events go elsewhere
        return out;
    }
    // Joins service and event name so that one list comparison checks both the order and the
    // sender.
    static std::vector<std::string> Names(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e["sdk"].get<std::string>() + " " + e["name"].get<std::string>());
        return out;
    }
    // Lets the social service finish its initialisation (a quarter second of real time).
    static void Settle() { Step(30); }
};

TEST_F(AnalyticsTest, ActivationInitialisesTheSocialServiceAndEventsBeforeItAreDroppedWithAWarning) {
    vx::LogCapture log;
    FacebookEventHelper::TrackLevelAchievedEvent(1);  // a race finished before start-up
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "fb_mobile_level_achieved dropped"), 1);
    // Starts the initialisation. The activation event itself is not lost but held until that
    // completes, which is why it comes after "initialized" in the list below.
    FacebookEventHelper::TrackAppActivateEvent();
    FacebookEventHelper::TrackLevelAchievedEvent(2);  // initialisation has not completed yet
    EXPECT_FALSE(vx::SocialSdk::IsInitialized());
    Settle();
    ASSERT_TRUE(vx::SocialSdk::IsInitialized());
    FacebookEventHelper::TrackLevelAchievedEvent(3);
    // Once initialised, an activation sends just its own event and no second "init".
    FacebookEventHelper::TrackAppActivateEvent();  // a later return from the background
    const auto sent = Sent();
    EXPECT_EQ(Names(sent),
              (std::vector<std::string>{"facebook init", "facebook initialized", "facebook activate",
                                        "facebook fb_mobile_level_achieved", "facebook activate"}));
    // Index 3 is the first event after the start-up three. It carries level 3, as a string,
    // because levels 1 and 2 were dropped.
    EXPECT_EQ(sent[3]["params"], nlohmann::json({{"fb_level", "3"}}));
    // One warning for the event before activation and one for the event during initialisation.
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "dropped"), 2);
}

TEST_F(AnalyticsTest, SocialEventsCarryTheirNamesAndParameters) {
    FacebookEventHelper::TrackAppActivateEvent();
    Settle();
    FacebookEventHelper::TrackLevelAchievedEvent(50);
    FacebookEventHelper::TrackLevelAchievedEvent(51);
    FacebookEventHelper::TrackTutorialCompleteEvent("tut_1", "first vault");
    FacebookEventHelper::TrackEvent("custom");
    FacebookEventHelper::TrackPurchaseEvent(0.99f, "USD", "sku_7", "pole");
    const auto sent = Sent();
    // Three start-up events, four from the table below and one purchase.
    ASSERT_EQ(sent.size(), 8u);
    // The row without parameters needs an explicit empty object: a default nlohmann value is null,
    // which does not equal `{}`.
    struct Expected {
        const char* name;
        nlohmann::json params;
    };
    const Expected expected[] = {
        {"fb_mobile_level_achieved", {{"fb_level", "50"}}},
        {"fb_mobile_level_achieved", {{"fb_level", "51"}}},
        {"fb_mobile_tutorial_completion",
         {{"fb_success", 1}, {"fb_content_id", "tut_1"}, {"fb_content_type", "first vault"}}},
        {"custom", nlohmann::json::object()},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sent[3 + i]["name"], expected[i].name) << i;
        EXPECT_EQ(sent[3 + i]["params"], expected[i].params) << i;
    }
    // Checked apart from the table because its amount is a number that needs a tolerance.
    const auto& purchase = sent[7];
    EXPECT_EQ(purchase["name"], "purchase");
    // The float 0.99f widens to about 0.9900000095 as a double, so an exact comparison with 0.99
    // would fail.
    EXPECT_NEAR(purchase["params"]["_amount"].get<double>(), 0.99, 1e-6);
    EXPECT_EQ(purchase["params"]["_currency"], "USD");
    EXPECT_EQ(purchase["params"]["fb_content_id"], "sku_7");
    EXPECT_EQ(purchase["params"]["fb_content_type"], "pole");
}

TEST_F(AnalyticsTest, AttributionStartsInOrderWithTheKeyAndAppIdButNeverShowsThem) {
    ::setenv(AppsFlyerEventHelper::DevKeyVariable, "QwErTyUiOpAsDfGhJkLzXc", 1);
    vx::LogCapture log;
    AppsFlyerEventHelper::Init("6740213587", "com.mirthwick.vexalune");
    // The key comes from the environment, so the variable has to be set before `Init` runs.
    EXPECT_TRUE(vx::AttributionSdk::IsStarted());
    EXPECT_EQ(vx::AttributionSdk::DevKey(), "QwErTyUiOpAsDfGhJkLzXc");
    EXPECT_EQ(vx::AttributionSdk::AppId(), "com.mirthwick.vexalune");  // the Android package, not the iOS id
    const auto sent = Sent();
    EXPECT_EQ(Names(sent),
              (std::vector<std::string>{"appsflyer setDevKey", "appsflyer setAppId", "appsflyer start"}));
    // Searches the whole serialised event, so an identifier would be found in a nested parameter
    // as well as in a name. The names of the calls are traced, their values are not.
    for (const auto& e : sent) {
        const std::string line = e.dump();
        for (const char* secret : {"QwErTyUiOpAsDfGhJkLzXc", "com.mirthwick.vexalune", "6740213587"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    for (const auto& l : log.Lines())
        for (const char* secret : {"QwErTyUiOpAsDfGhJkLzXc", "com.mirthwick.vexalune", "6740213587"})
            EXPECT_EQ(l.msg.find(secret), std::string::npos) << l.msg;
    // With both the key and the app id present, starting gives no warning at all.
    EXPECT_EQ(log.Count(vx::LogLevel::Warn), 0);
}

TEST_F(AnalyticsTest, AnUnconfiguredKeyIsANoteAndAMissingAppIdAWarning) {
    vx::LogCapture log;
    AppsFlyerEventHelper::Init("", "");
    // Neither missing value stops the service from starting; they differ only in log level.
    EXPECT_TRUE(vx::AttributionSdk::IsStarted());
    EXPECT_EQ(log.Count(vx::LogLevel::Info, "no developer key configured"), 1);
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "no developer key configured"), 0);
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "no app id configured"), 1);
}

TEST_F(AnalyticsTest, AttributionEventsCarryTheirNamesAndStringParametersInOrder) {
    vx::LogCapture log;
    AppsFlyerEventHelper::TrackLevelAchievedEvent(1);  // before the start
    // Dropped events do not reach the trace, so neither this one nor the one after the stop counts
    // among the eight below.
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "af_level_achieved dropped"), 1);
    AppsFlyerEventHelper::Init("6740213587", "com.mirthwick.vexalune");
    AppsFlyerEventHelper::TrackLevelAchievedEvent(12);
    AppsFlyerEventHelper::TrackTutorialCompleteEvent("tut_1", "first vault");
    AppsFlyerEventHelper::TrackPurchaseEvent(0.99f, "EUR", "sku_7", "pole");
    AppsFlyerEventHelper::TrackEvent("custom");
    AppsFlyerEventHelper::StopTracking();
    AppsFlyerEventHelper::TrackLevelAchievedEvent(13);  // after the stop
    // The longer text gives the reason, which tells this drop from the one before the start.
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "af_level_achieved dropped: tracking stopped"), 1);
    const auto sent = Sent();
    // Three start-up events, four tracked ones and the stop itself, which is traced last at index
    // 7.
    ASSERT_EQ(sent.size(), 8u);
    // Values are strings throughout, the success flag and the revenue included, so the amount is
    // compared exactly as "0.99".
    struct Expected {
        const char* name;
        std::vector<std::pair<std::string, std::string>> params;
    };
    const Expected expected[] = {
        {"af_level_achieved", {{"af_level", "12"}}},
        {"af_tutorial_completion",
         {{"af_success", "1"}, {"af_content_id", "tut_1"}, {"af_content_type", "first vault"}}},
        {"af_purchase",
         {{"af_revenue", "0.99"},
          {"af_currency", "EUR"},
          {"af_content_id", "sku_7"},
          {"af_content_type", "pole"}}},
        {"custom", {}},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sent[3 + i]["name"], expected[i].name) << i;
        // Starts as an object so that an event without parameters compares as `{}` and not as
        // null.
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [k, v] : expected[i].params) params[k] = v;
        EXPECT_EQ(sent[3 + i]["params"], params) << i;
    }
    EXPECT_EQ(sent[7]["name"], "stopTracking");
    EXPECT_EQ(sent[7]["params"]["stop"], true);
    EXPECT_TRUE(vx::AttributionSdk::IsStopped());
}

TEST_F(AnalyticsTest, TheProductIdentifiersAreSettingsFromTheirTuningAsset) {
    // Drops state from earlier tests so that the settings are read anew; the same call at the end
    // keeps this test's state from the next one.
    vx::RunState::StartAfresh();
    EXPECT_EQ(CommonString::PACKAGE_NAME(), "com.mirthwick.vexalune");
    EXPECT_EQ(CommonString::THIS_APP_ID(), "6740213587");
    EXPECT_EQ(CommonString::DESCRIPTION_NAME(), "Vexalune");
    EXPECT_EQ(CommonString::SAVETO_ALBUM_FOLDER(), "Vexalune");
    // Only the form is checked, 15 characters and all of them digits, so the test does not spell
    // the value out.
    EXPECT_EQ(CommonString::FACEBOOK_APPID().size(), 15u);
    EXPECT_EQ(CommonString::FACEBOOK_APPID().find_first_not_of("0123456789"), std::string::npos);
    vx::RunState::StartAfresh();
}

}  // namespace
