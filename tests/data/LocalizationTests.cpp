/*
 * Exercises the path from a string key to the text on a label. Language() finds the row for a key
 * and puts arguments into its numbered placeholders, by the rules that FormatText() shows on its
 * own; SetString() writes the result to a label and returns it. A key without a row logs an error,
 * which the tests read through a log capture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/StaticUtils.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace {
using StaticUtils::Language;
using StaticUtils::SetString;

const char* MissingLine = "语言配置表不包含key:";

TEST(Localization, LanguageLooksUpAndFormats) {
    struct Case {
        const char* what;
        std::string got;
        const char* want;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"plain", Language("RankTitle_2"), "SECOND PLACE"},
        {"placeholder kept without arguments", Language("@level"), "LEVEL {0}"},
        {"empty argument list", Language("@level", none), "LEVEL {0}"},
        {"integer argument", Language("@level", 7), "LEVEL 7"},
        {"text argument", Language("@level", "VII"), "LEVEL VII"},
        {"Chinese text", Language("Lv", 12), "12级"},
        {"extra arguments ignored", Language("@level", 3, 4), "LEVEL 3"},
        {"no placeholder", Language("Next", 5), "NEXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Localization, MissingKeyLogsTheLineAndGivesNothing) {
    vx::LogCapture log;
    EXPECT_EQ(Language("rank_" + std::to_string(5)), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, vx::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].msg, std::string(MissingLine) + "rank_5");
}

TEST(Localization, CompositeFormatting) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* want;
    };
    // A placeholder is an opening brace, decimal digits and a closing brace, with nothing between.
    // Doubled braces are no escape: in "{{0}}" only the inner {0} is replaced, which gives "{a}".
    // All the digits count, so "{10}" takes the eleventh argument, and an index too large for 64
    // bits is left as written.
    const Case cases[] = {
        {"{0} and {1}", {"a", "b"}, "a and b"},
        {"{1}{0}{1}", {"x", "y"}, "yxy"},
        {"{1} missing", {"a"}, "{1} missing"},  // no argument for it: left as written
        {"{x} {} { 0} {0", {"a"}, "{x} {} { 0} {0"},
        {"{{0}}", {"a"}, "{a}"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"{99999999999999999999}", {"a"}, "{99999999999999999999}"},
        {"级{0}级", {"三"}, "级三级"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(StaticUtils::FormatText(c.format, c.args), c.want);
    }
}

TEST(Localization, SetStringFillsTheLabel) {
    vx::Text label;
    label.text = "from the template";
    EXPECT_EQ(SetString(&label, "@TopToStart"), "TAP TO START");
    EXPECT_EQ(label.text, "TAP TO START");
    EXPECT_EQ(SetString(&label, "@level", 12), "LEVEL 12");
    EXPECT_EQ(label.text, "LEVEL 12");
}

TEST(Localization, SetStringWithoutRowKeepsOrFormatsTheLabelText) {
    vx::Text label;
    label.text = "Coins {0}";
    vx::LogCapture log;
    EXPECT_EQ(SetString(&label, "@Nothing"), "Coins {0}");
    EXPECT_EQ(label.text, "Coins {0}");
    // Without a row, the label's own text serves as the format, so "Coins {0}" becomes "Coins 9".
    // The placeholder is then gone from the label.
    EXPECT_EQ(SetString(&label, "@Nothing", 9), "Coins 9");
    EXPECT_EQ(label.text, "Coins 9");
    EXPECT_EQ(log.Count(vx::LogLevel::Error, std::string(MissingLine) + "@Nothing"), 2);
}

TEST(Localization, SetStringWithoutLabelIsAContentError) {
    // The key "Next" has a row, so the exception comes from the null label alone.
    EXPECT_THROW(SetString(nullptr, "Next"), vx::ContentError);
}

TEST(Localization, TextLabelReadsFromTemplates) {
    // The extra braces around the component make an array holding one object; color is an array
    // too, and its second number, 0.5, is read as g.
    const nlohmann::json j = {
        {"name", "@level"},
        {"components",
         {{{"type", "Text"}, {"text", "LEVEL ?"}, {"color", {1, 0.5, 0, 1}}, {"fontSize", 40}}}}};
    auto tree = vx::AssetStore::Get().BuildTree(vx::AssetJson::View(j), "test");
    ASSERT_TRUE(tree);
    vx::Text* t = tree->GetComponent<vx::Text>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "LEVEL ?");
    EXPECT_FLOAT_EQ(t->color.g, 0.5f);
    EXPECT_EQ(t->fontSize, 40);
    // The node's name doubles as the string key: "@level" with 4 replaces the template text "LEVEL
    // ?".
    EXPECT_EQ(SetString(t, tree->Name(), 4), "LEVEL 4");
}

}  // namespace
