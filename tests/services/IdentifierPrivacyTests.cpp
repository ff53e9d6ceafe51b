// A whole headless run must never show the product's identifiers or the attribution key.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(IdentifierPrivacy, NoIdentifierInAnyLogOrTraceLineOfARun) {
    vxtest::TempDir dir{"vx_ids"};
    dir.KeepOnFailure();
    // The identifiers as the game reads them, and a key put in the run's environment as a build would.
    const auto ids =
        nlohmann::json::parse(ReadAll(std::string(VX_SOURCE_ASSET_DIR) + "/Tuning/CommonString.json"));
    const std::string devKey = "ZyXwVuTsRqPoNmLkJiHgFe";
    std::vector<std::string> secrets = {devKey};
    for (const char* field : {"FACEBOOK_APPID", "PACKAGE_NAME", "THIS_APP_ID"}) {
        const std::string id = ids.at(field).get<std::string>();
        ASSERT_GE(id.size(), 10u) << field;
        secrets.push_back(id);
    }
    const auto trace = dir / "t.jsonl";
    const vxtest::ProcessRun run =
        vxtest::RunGame("--headless --autoplay --races 1 --seconds 120 --seed 3 --data-dir '" +
                        (dir / "data").string() + "' --trace '" + trace.string() + "'");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_EQ(::setenv("VX_AF_DEV_KEY", devKey.c_str(), 1), 0);
    const vxtest::ProcessRun keyed =
        vxtest::RunGame("--headless --seconds 1 --data-dir '" + (dir / "data2").string() + "' --trace '" +
                        (dir / "t2.jsonl").string() + "'");
    ::unsetenv("VX_AF_DEV_KEY");
    ASSERT_EQ(keyed.code, 0) << keyed.out;

    const std::string lines = run.out + keyed.out + ReadAll(trace) + ReadAll(dir / "t2.jsonl");
    for (const std::string& secret : secrets) EXPECT_EQ(lines.find(secret), std::string::npos) << secret;

    // The run did reach the services: the attribution start, the activation, then the level event.
    std::vector<std::string> names;
    for (const auto& e : vxtest::TraceReader(trace).Of("analytics"))
        names.push_back(e["sdk"].get<std::string>() + " " + e["name"].get<std::string>());
    const std::vector<std::string> expected = {"appsflyer setDevKey",
                                               "appsflyer setAppId",
                                               "appsflyer start",
                                               "facebook init",
                                               "facebook initialized",
                                               "facebook activate",
                                               "facebook fb_mobile_level_achieved"};
    EXPECT_EQ(names, expected);
    // The keyed run warns of no missing key; the unkeyed one does.
    EXPECT_EQ(keyed.out.find("no developer key configured"), std::string::npos);
    EXPECT_NE(run.out.find("no developer key configured"), std::string::npos);
}

}  // namespace
