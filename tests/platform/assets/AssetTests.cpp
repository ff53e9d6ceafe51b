/*
 * Writes JSON and PNG files into a temporary asset folder and loads them through AssetStore,
 * checking both the objects that come out and the errors for bad content. Test paths for writing
 * carry the file extension, while those for loading leave it out. Failures are expected as
 * ContentError, mostly turned into text by ErrorOf and searched for a telling fragment. The later
 * tests push size, depth and fan-out past their limits, where the load must stop with an error
 * instead of using up memory or stack.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "tests/AssetDirFixture.h"
#include "tests/EngineFixture.h"

namespace {

// Has a field of each kind the loader test reads: numbers, text, vector, flag, object reference
// and list. The defaults differ from the values in that test's JSON, so a field that was not read
// is noticed.
struct Spinner : vx::Component {
    float speed = 1;
    int turns = 0;
    std::string label;
    glm::vec3 axis{0, 1, 0};
    bool on = false;
    vx::Ref<vx::SceneObject> target;
    std::vector<float> keys;
};
// The strings are the names content files use, and a key that is not listed here is an error, as
// the "sped" case below shows.
VX_REGISTER_COMPONENT(Spinner, "TestSpinner", [](vx::FieldList<Spinner>& f) {
    f.Field("speed", &Spinner::speed)
        .Field("turns", &Spinner::turns)
        .Field("label", &Spinner::label)
        .Field("axis", &Spinner::axis)
        .Field("on", &Spinner::on)
        .Field("target", &Spinner::target)
        .Field("keys", &Spinner::keys);
});

// Tuning types of the asset store's own tests.
struct Speeds {
    int speed = 1;
};
// The registered name also picks the file: "Speeds" is read from Tuning/Speeds.json.
VX_REGISTER_TUNING(Speeds, "Speeds", [](vx::FieldList<Speeds>& f) { f.Field("speed", &Speeds::speed); });
// No test writes a file for this type, which makes it the missing-file case.
struct Nothing {
    int speed = 1;
};
VX_REGISTER_TUNING(Nothing, "Nothing", [](vx::FieldList<Nothing>& f) { f.Field("speed", &Nothing::speed); });

class AssetTest : public vxtest::AssetDirTest {
protected:
    AssetTest() : AssetDirTest("vx_assets") {}
    void Write(const std::string& rel, const std::string& text) { WriteFile(rel, text); }
    // Returns the error text, or an empty string when the template loads. Only ContentError is
    // caught, so another exception type fails the test by itself.
    std::string ErrorOf(const std::string& path) {
        try {
            vx::AssetStore::Get().LoadTemplate(path);
        } catch (const vx::ContentError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(AssetTest, TemplateLoadsWithFieldsAndReferences) {
    Write("Prefabs/Wheel.json", R"({"name":"Wheel","tag":"Coin","layer":3,
        "position":[1,2,3],"components":[{"type":"TestSpinner","speed":2.5,"turns":3,"label":"x",
        "axis":[0,0,1],"on":true,"target":"Hub/Cap","keys":[1,2]}],
        "children":[{"name":"Hub","children":[{"name":"Cap","active":false}]}]})");
    const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate("Prefabs/Wheel");
    // The template is a model kept out of the scene; Instantiate makes the object that the checks
    // below look at.
    EXPECT_FALSE(t.InScene());
    vx::SceneObject* o = vx::Engine::Get().Instantiate(t);
    auto* s = o->GetComponent<Spinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->turns, 3);
    EXPECT_EQ(s->label, "x");
    EXPECT_EQ(s->axis, glm::vec3(0, 0, 1));
    EXPECT_TRUE(s->on);
    EXPECT_EQ(s->keys, (std::vector<float>{1, 2}));
    // The reference must lead to the Cap of the new object and not to the one inside the template.
    // Cap is inactive, so this also shows that references find inactive objects.
    EXPECT_EQ(s->target.Get(), o->GetTransform()->Find("Hub/Cap")->Object());
    EXPECT_FALSE(s->target->ActiveSelf());
    EXPECT_EQ(o->Tag(), "Coin");
    EXPECT_EQ(o->Layer(), 3);
    EXPECT_EQ(&vx::AssetStore::Get().LoadTemplate("Prefabs/Wheel"), &t);  // cached
}

TEST_F(AssetTest, ErrorsNameFileObjectAndField) {
    struct Case {
        const char* json;
        const char* expect;
    };
    // Each row breaks one rule and gives a fragment its error must contain. In the row with the
    // long number, the value is beyond a 64-bit integer and stands where a text belongs; the error
    // names the parent "A", as the child has no usable name.
    const Case cases[] = {
        {R"({"name":"A","components":[{"type":"NoSuchType"}]})", "unknown component type \"NoSuchType\""},
        {R"({"name":"A","children":[{"name":"B","components":[{"type":"TestSpinner","sped":1}]}]})",
         "object \"A/B\", field \"sped\""},
        {R"({"name":"A","components":[{"type":"TestSpinner","speed":"fast"}]})",
         "field \"speed\": wrong value type"},
        {R"({"name":"A","components":[{"type":"TestSpinner","target":"Nope"}]})",
         "broken reference \"Nope\""},
        {R"({"name":"A","colour":1})", "field \"colour\": unknown object key"},
        {R"({"name":"A","children":[{"name":7777777777777777777777777777777}]})",
         "object \"A\", field \"name\": wrong value type"},
        {R"({"name":"A",)", "malformed JSON"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own path, Prefabs/Bad0 and up, so no case can be answered from
        // another's file or cached template.
        const std::string path = "Prefabs/Bad" + std::to_string(i++);
        Write(path + ".json", c.json);
        const std::string err = ErrorOf(path);
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        if (std::string(c.expect) != "malformed JSON") {
            EXPECT_NE(err.find(path + ".json"), std::string::npos) << err;
        }
    }
    EXPECT_NE(ErrorOf("Prefabs/Missing").find("missing asset"), std::string::npos);
}

TEST_F(AssetTest, PathsOutsideTheAssetFolderAreRefused) {
    // The file really exists next to the asset folder, so a refusal cannot be mistaken for a
    // missing asset.
    Write("../outside.json", R"({"name":"Evil"})");
    for (const char* p : {"../outside", "/etc/passwd", "Prefabs/../../outside", "Prefabs\\..\\x"}) {
        const std::string err = ErrorOf(p);
        EXPECT_NE(err.find("refused"), std::string::npos) << p << ": " << err;
    }
    std::filesystem::create_directories(dir / "Prefabs");
    // The link lies inside the folder and its path has no "..", so checking the text of the path
    // is not enough: the place it leads to has to be checked.
    std::filesystem::create_directory_symlink(dir.Path().parent_path(), dir / "Prefabs" / "link");
    EXPECT_NE(ErrorOf("Prefabs/link/outside").find("refused"), std::string::npos);
    // This file lies outside the test's own folder, so it is removed by hand.
    std::filesystem::remove(dir.Path().parent_path() / "outside.json");
}

TEST_F(AssetTest, TuningFallsBackWhenMissing) {
    Nothing nothing;
    // With no file the call returns false and leaves the object's own defaults in place.
    EXPECT_FALSE(vx::AssetStore::Get().LoadTuning(nothing));
    EXPECT_EQ(nothing.speed, 1);
    Write("Tuning/Speeds.json", R"({"speed":3})");
    Speeds speeds;
    ASSERT_TRUE(vx::AssetStore::Get().LoadTuning(speeds));
    EXPECT_EQ(speeds.speed, 3);
}

TEST_F(AssetTest, PngTexturesLoadOnceAndMissingOnesAreContentErrors) {
    // One opaque red pixel and one blue pixel with alpha 128. The exact comparison below shows
    // that colour is not multiplied by alpha on loading.
    const unsigned char pixels[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::filesystem::create_directories(dir / "Textures");
    // The last argument is the length of a row in bytes: 2 pixels * 4 channels = 8.
    ASSERT_NE(stbi_write_png((dir / "Textures/Two.png").string().c_str(), 2, 1, 4, pixels, 8), 0);
    const vx::Texture& t = vx::AssetStore::Get().LoadTexture("Textures/Two");
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 1);
    EXPECT_EQ(t.rgba, std::vector<uint8_t>(pixels, pixels + 8));
    EXPECT_EQ(&vx::AssetStore::Get().LoadTexture("Textures/Two"), &t);
    EXPECT_THROW(vx::AssetStore::Get().LoadTexture("Textures/None"), vx::ContentError);
}

// An image whose header claims more pixels than any texture of the game has is refused before its pixels
// are decoded (a 16384 x 16384 header used to take 4.6 GB); one at the limit still loads.
TEST_F(AssetTest, TexturesLargerThanTheLimitAreContentErrors) {
    std::filesystem::create_directories(dir / "Textures");
    const int most = vx::AssetStore::MaxTextureSide;
    struct Case {
        const char* name;
        int width, height;
        bool loads;
    };
    // Width and height are each put past the limit alone, so a check of just one side would fail
    // here. The last row sits exactly on the limit and must load.
    const Case cases[] = {{"Wide", most + 1, 1, false}, {"Tall", 1, 16384, false}, {"Edge", most, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The images are one pixel thin, which keeps them small: 1 x 16384 pixels take 64 KiB. The
        // cast comes first so that the product is computed in size_t and not in int.
        const std::vector<unsigned char> pixels(static_cast<size_t>(c.width) * c.height * 4, 200);
        ASSERT_NE(stbi_write_png((dir / "Textures" / (std::string(c.name) + ".png")).string().c_str(),
                                 c.width, c.height, 4, pixels.data(), c.width * 4),
                  0);
        const std::string path = std::string("Textures/") + c.name;
        if (c.loads) {
            EXPECT_EQ(vx::AssetStore::Get().LoadTexture(path).width, c.width);
            continue;
        }
        try {
            vx::AssetStore::Get().LoadTexture(path);
            // Reached only when the load did not throw.
            ADD_FAILURE() << "loaded";
        } catch (const vx::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
        }
    }
}

// Templates that fan out by ten, level on level: a tree past the object limit is refused as soon as it
// would pass it, naming the file, not built (seven levels used to take 1.8 GB).
TEST_F(AssetTest, TemplatesThatFanOutPastTheObjectLimitAreContentErrors) {
    Write("Prefabs/F0.json", R"({"name":"Leaf"})");
    // Each level is one object plus ten copies of the level below: 1, 11, 111, 1,111, 11,111 and
    // so on, reaching 11,111,111 at level 7. The files stay tiny, so file size gives no hint of
    // the tree's size.
    for (int level = 1; level <= 7; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children +=
                std::string(i ? "," : "") + "{\"template\":\"Prefabs/F" + std::to_string(level - 1) + "\"}";
        Write("Prefabs/F" + std::to_string(level) + ".json",
              R"({"name":"F)" + std::to_string(level) + R"(","children":[)" + children + "]}");
    }
    EXPECT_EQ(ErrorOf("Prefabs/F4"), "");  // 11,111 objects
    const std::string error = ErrorOf("Prefabs/F7");
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
    // F7 nests F6, which nests F5. F5 would hold 10 * 11,111 + 1 = 111,111 objects, so it is the
    // first level past the limit and the one the error names.
    EXPECT_NE(error.find("Prefabs/F5"), std::string::npos) << error;
}

TEST_F(AssetTest, NestedTemplatesAndSelfNesting) {
    Write("Prefabs/Coin.json", R"({"name":"Coin","tag":"Coin"})");
    Write("Prefabs/Row.json",
          R"({"name":"Row","children":[{"template":"Prefabs/Coin","name":"C1","position":[0,0,1]}]})");
    const vx::SceneObject& row = vx::AssetStore::Get().LoadTemplate("Prefabs/Row");
    ASSERT_EQ(row.Children().size(), 1u);
    // The nesting entry overrides the name, while the tag it does not mention still comes from the
    // nested template.
    EXPECT_EQ(row.Children()[0]->Name(), "C1");
    EXPECT_EQ(row.Children()[0]->Tag(), "Coin");
    // Without a check for this, loading would follow the template into itself without end.
    Write("Prefabs/Loop.json", R"({"name":"L","children":[{"template":"Prefabs/Loop"}]})");
    EXPECT_NE(ErrorOf("Prefabs/Loop").find("contains itself"), std::string::npos);
}

TEST_F(AssetTest, ContentTooDeepOrTooLongIsAContentErrorAndNotACrash) {
    // The brackets are never closed, yet the error is about depth and not malformed JSON, so the
    // depth limit has to act before the parser reaches the end of the text.
    std::string deep = R"({"name":"Deep","components":[{"type":"TestSpinner","keys":)";
    for (int i = 0; i < 10000; ++i) deep += "[";
    Write("Prefabs/Deep.json", deep);
    EXPECT_NE(ErrorOf("Prefabs/Deep").find("nested deeper than"), std::string::npos);

    std::string tree = R"({"name":"T")";
    // Each round opens an array and an object, two levels, so MaxDepth rounds go well past the
    // limit. Here the depth comes from child objects, not from a field's value.
    for (int i = 0; i < vx::AssetJson::MaxDepth; ++i) tree += R"(,"children":[{"name":"T")";
    Write("Prefabs/Tree.json", tree);
    EXPECT_NE(ErrorOf("Prefabs/Tree").find("nested deeper than"), std::string::npos);

    std::string longList = R"({"name":"Long","components":[{"type":"TestSpinner","keys":[0)";
    // The list already starts with one zero, so adding MaxArray more makes it exactly one element
    // too long.
    for (size_t i = 0; i < vx::AssetJson::MaxArray; ++i) longList += ",0";
    Write("Prefabs/Long.json", longList + "]}]}");
    EXPECT_NE(ErrorOf("Prefabs/Long").find("more than"), std::string::npos);

    // Brackets and commas inside strings are text, not structure.
    Write("Prefabs/Quoted.json", R"({"name":"[[\"]]{,,","children":[{"name":"x"}]})");
    EXPECT_EQ(vx::AssetStore::Get().LoadTemplate("Prefabs/Quoted").Name(), "[[\"]]{,,");
}

TEST_F(AssetTest, OnlyRegularFilesAreRead) {
    // A folder whose name ends in .json matches the asset path but has no content to read.
    std::filesystem::create_directories(dir / "Prefabs/Dir.json");
    ASSERT_EQ(::mkfifo((dir / "Prefabs/Pipe.json").c_str(), 0600), 0);  // a read would block forever
    for (const char* p : {"Prefabs/Pipe", "Prefabs/Dir"})
        EXPECT_NE(ErrorOf(p).find("not a regular file"), std::string::npos) << p << ": " << ErrorOf(p);
    // Exists applies the same rule: a pipe under the right name does not count as an asset.
    EXPECT_FALSE(vx::AssetStore::Get().Exists("Prefabs/Pipe"));
}

}  // namespace
