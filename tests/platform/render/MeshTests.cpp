/*
 * Checks generated, combined and loaded meshes by their geometry rather than by fixed vertex
 * lists. Two helpers do the main work: one proves that a surface is closed and evenly wound, the
 * other that the winding matches the stored normals. The parameterised suite runs them over a
 * table of shapes, and the append test reuses the normal check on a mirrored part. Further tests
 * cover sharing of meshes built from equal part lists and the errors for bad numbers in mesh
 * files, which the asset fixture writes to disk before loading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <tuple>

#include "platform/core/ContentError.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshPart.h"
#include "tests/AssetDirFixture.h"

namespace {

using vx::Mesh;

// Welds positions, then checks that every edge is used exactly once in each direction: a closed surface
// with consistent winding.
::testing::AssertionResult ClosedAndConsistent(const Mesh& m) {
    // Corners that need different normals or uvs are separate vertices at one position, so edges
    // can only be matched after merging by position.
    std::map<std::tuple<long, long, long>, int> weld;
    std::vector<int> id(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        // Rounding to a grid of 0.0001 absorbs float noise: 0.5 and 0.50001 both become 5000 and
        // get the same id.
        const glm::vec3 p = m.positions[i] * 1e4f;
        const auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
        // A new position takes the next free number; for a known one emplace inserts nothing and
        // returns the entry already there, so its first id is kept.
        id[i] = weld.emplace(key, static_cast<int>(weld.size())).first->second;
    }
    std::map<std::pair<int, int>, int> edges;
    // Adding 2 to t, rather than subtracting from the unsigned size, keeps the test correct for an
    // empty index list.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const int a = id[m.indices[t]], b = id[m.indices[t + 1]], c = id[m.indices[t + 2]];
        // A triangle with two welded corners has no area and would add an edge from a point to
        // itself, so it is reported before the counting.
        if (a == b || b == c || a == c)
            return ::testing::AssertionFailure() << "degenerate triangle " << t / 3;
        // Edges are stored with their direction. Two neighbours wound the same way run along their
        // common edge in opposite directions, so (a,b) and (b,a) should each be counted once.
        ++edges[{a, b}];
        ++edges[{b, c}];
        ++edges[{c, a}];
    }
    for (const auto& [e, n] : edges) {
        if (n != 1) return ::testing::AssertionFailure() << "edge used " << n << " times in one direction";
        // A missing reverse edge means a hole, or a neighbour wound the other way.
        auto back = edges.find({e.second, e.first});
        if (back == edges.end() || back->second != 1) return ::testing::AssertionFailure() << "open edge";
    }
    return ::testing::AssertionSuccess();
}

// Each triangle's winding normal agrees with the vertex normals at its corners.
::testing::AssertionResult NormalsAgreeWithWinding(const Mesh& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        const glm::vec3 avg = m.normals[a] + m.normals[b] + m.normals[c];
        // Only the sign matters, so neither vector is normalised. Zero fails as well, which
        // catches triangles without area.
        if (glm::dot(face, avg) <= 0)
            return ::testing::AssertionFailure() << "triangle " << t / 3 << " faces inward";
    }
    return ::testing::AssertionSuccess();
}

struct ShapeCase {
    const char* name;
    Mesh mesh;
    glm::vec3 size;  // expected bounds
};

class MeshShapes : public ::testing::TestWithParam<int> {
public:
    // Every call builds all the meshes again. The number of entries, seven, must match the range
    // given to INSTANTIATE_TEST_SUITE_P: a shorter range skips shapes and a longer one reads past
    // the end.
    static std::vector<ShapeCase> Cases() {
        return {
            {"box", Mesh::Box({2, 1, 3}), {2, 1, 3}},
            {"sphere", Mesh::Sphere(0.5f, 10, 7), {1, 1, 1}},
            {"cylinder", Mesh::Cylinder(0.5f, 2.f, 9), {1, 2, 1}},
            {"capsule", Mesh::Capsule(0.25f, 1.5f, 8, 3), {0.5f, 1.5f, 0.5f}},
            {"torus", Mesh::Torus(1.f, 0.25f, 12, 8), {2.5f, 0.5f, 2.5f}},
            {"cone", Mesh::Cone(0.5f, 1.f, 7), {1, 1, 1}},
            {"flat sphere",
             [] {
                 Mesh m = Mesh::Sphere(0.5f, 6, 4);
                 m.MakeFlat();
                 return m;
             }(),
             {1, 1, 1}},
        };
    }
};

TEST_P(MeshShapes, AreClosedWithUnitOutwardNormals) {
    // Taken by value because Cases() returns a temporary; the mesh reference below points into
    // this copy.
    const ShapeCase c = Cases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    const Mesh& m = c.mesh;
    ASSERT_GT(m.TriangleCount(), 0);
    // These size and range checks are fatal because the helpers index normals and positions
    // without checking bounds.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.colors.size(), m.positions.size());
    for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    EXPECT_TRUE(ClosedAndConsistent(m));
    EXPECT_TRUE(NormalsAgreeWithWinding(m));
    const glm::vec3 size = m.boundsMax - m.boundsMin;
    // Round shapes reach their full width only where a vertex sits on the axis; allow a facet's sag.
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_LE(size.x, c.size.x + 1e-4f);
    // A ring of 7 sides with a vertex on +x reaches 0.5 there but only about 0.45 on the other
    // side, 0.95 in all instead of 1. The 0.85 factor leaves room for that.
    EXPECT_GT(size.x, c.size.x * 0.85f);
    EXPECT_NEAR(((m.boundsMax + m.boundsMin) * 0.5f).y, 0.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(All, MeshShapes, ::testing::Range(0, 7), [](const auto& info) {
    // Test names may hold only letters, digits and underscores, so "flat sphere" has to become
    // "flat_sphere".
    std::string name = MeshShapes::Cases()[static_cast<size_t>(info.param)].name;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
});

TEST(Mesh, PlaneIsFlatAndFacesUp) {
    const Mesh m = Mesh::Plane({4, 2}, 3);
    // Three cells along each side give 3 * 3 = 9 squares of two triangles each.
    EXPECT_EQ(m.TriangleCount(), 18);
    for (const glm::vec3& p : m.positions) EXPECT_EQ(p.y, 0.f);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 face = glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                          m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]);
        EXPECT_GT(face.y, 0.f);
    }
    EXPECT_EQ(m.boundsMax - m.boundsMin, glm::vec3(4, 0, 2));
}

TEST(Mesh, AppendPlacesColoursAndBindsAndKeepsWindingUnderAMirror) {
    Mesh m;
    m.Append(Mesh::Box({1, 1, 1}), glm::translate(glm::mat4(1.f), {0, 2, 0}), {1, 0, 0, 1}, 3);
    // A scale of -1 on one axis turns triangles inside out. Append has to reverse their order as
    // well, or the normal check at the end of this test fails.
    m.Append(Mesh::Box({1, 1, 1}), glm::scale(glm::mat4(1.f), {-1, 1, 1}), {0, 1, 0, 1}, 1);
    EXPECT_EQ(m.VertexCount(), 48);
    EXPECT_EQ(m.bones[0], 3);
    // A box has 24 vertices, four for each of its six faces, so index 24 is the first vertex of
    // the second box.
    EXPECT_EQ(m.bones[24], 1);
    EXPECT_EQ(m.colors[0], glm::vec4(1, 0, 0, 1));
    // The count is the highest bone index plus one, here 3 + 1, although only bones 1 and 3 are
    // used.
    EXPECT_EQ(m.BoneCount(), 4);
    EXPECT_NEAR(m.boundsMax.y, 2.5f, 1e-6f);
    EXPECT_TRUE(NormalsAgreeWithWinding(m));
}

TEST(Mesh, ManyAppendsKeepExactBoundsAndCopyTheVerticesOnlyAFewTimes) {
    Mesh m;
    const Mesh box = Mesh::Box({1, 2, 3});
    int moves = 0;
    const glm::vec3* last = nullptr;
    for (int i = 0; i < 400; ++i) {
        // The remainders move the parts back and forth in x and y while z keeps growing, so the
        // bounds are not simply those of the last part.
        const glm::vec3 at(float(i % 7) - 3.f, float(i % 5) * -2.f, float(i) * 0.5f);
        m.Append(box, glm::translate(glm::mat4(1.f), at), glm::vec4(1.f), i % 3);
        // A changed data pointer means that the vertex storage was reallocated; the first append
        // counts as one move because last starts as null.
        if (m.positions.data() != last) ++moves;
        last = m.positions.data();
    }
    Mesh check = m;
    check.RecalculateBounds();
    // Compared exactly: the bounds kept up during the appends must equal those computed afresh
    // from all the vertices.
    EXPECT_EQ(m.boundsMin, check.boundsMin);
    EXPECT_EQ(m.boundsMax, check.boundsMax);
    EXPECT_EQ(m.VertexCount(), 400 * 24);
    EXPECT_EQ(m.TriangleCount(), 400 * 12);
    EXPECT_LT(moves, 20);  // doubling: about log2(400) reallocations, not one per part
}

TEST(Mesh, EqualPartListsShareOneMesh) {
    vx::MeshPart a;
    a.shape = vx::MeshShape::Sphere;
    a.radius = 0.3f;
    vx::MeshPart b = a;
    b.position = {0, 1, 0};
    const auto m1 = Mesh::FromParts(std::vector{a, b});
    const auto m2 = Mesh::FromParts(std::vector{a, b});
    const auto m3 = Mesh::FromParts(std::vector{a});
    // Comparing addresses, not contents, shows that the second call returned the mesh made by the
    // first.
    EXPECT_EQ(m1.get(), m2.get());
    EXPECT_NE(m1.get(), m3.get());
    EXPECT_EQ(m1->VertexCount(), 2 * m3->VertexCount());
}

class MeshAsset : public vxtest::AssetDirTest {
protected:
    MeshAsset() : AssetDirTest("vx_mesh") {}
    void TearDown() override {
        // Loaded meshes are dropped from the cache before the base class takes down the asset
        // directory, so a later test that reuses a path such as Meshes/M0 reads its own file.
        Mesh::ClearCache();
        AssetDirTest::TearDown();
    }
    // The error of loading a triangle whose "indices" and "bones" lists are given, or "" when it loads.
    std::string ErrorOf(const std::string& indices, const std::string& bones) {
        // Each call uses a new file name, so no case can be answered with a mesh loaded for an
        // earlier one.
        const std::string path = "Meshes/M" + std::to_string(_n++);
        WriteFile(path + ".json", R"({"positions":[0,0,0, 1,0,0, 0,1,0],"normals":[0,0,1, 0,0,1, 0,0,1],)"
                                  R"("bones":)" +
                                      bones + R"(,"indices":)" + indices + "}");
        try {
            const auto m = Mesh::Load(path);
            EXPECT_EQ(m->TriangleCount(), 1);
        } catch (const vx::ContentError& e) {
            return e.what();
        }
        return "";
    }
    int _n = 0;
};

TEST_F(MeshAsset, IndicesAndBonesAreWholeNumbersInRange) {
    struct Case {
        const char* indices;
        const char* bones;
        const char* expect;  // in the error; "" when the mesh loads
    };
    // The values sit at the limits: 255 is the largest bone accepted and 256 the first refused,
    // and index 3 is the first past a mesh of three vertices. 4294967296 is 2^32, which would wrap
    // to 0 if it were cut to 32 bits, so it must be refused before conversion.
    const Case cases[] = {
        {"[0,1,2]", "[0,1,255]", ""},
        {"[0,1,1e42]", "[0,0,0]", "\"indices\" holds a value that is not a whole number"},
        {"[0,1,-1]", "[0,0,0]", "\"indices\" holds a value that is not a whole number"},
        {"[0,1,1.5]", "[0,0,0]", "\"indices\" holds a value that is not a whole number"},
        {"[0,1,4294967296]", "[0,0,0]", "\"indices\" holds a value that is not a whole number"},
        {"[0,1,3]", "[0,0,0]", "an index points past the last vertex"},
        {"[0,1,2]", "[0,0,256]", "\"bones\" holds a value that is not a whole number from 0 to 255"},
        {"[0,1,2]", "[0,0,-3]", "\"bones\" holds a value that is not a whole number"},
    };
    for (const Case& c : cases) {
        const std::string err = ErrorOf(c.indices, c.bones);
        // An empty expectation has to be compared for equality, because find("") succeeds on any
        // error text.
        if (*c.expect == '\0')
            EXPECT_EQ(err, "") << c.indices << " " << c.bones;
        else
            EXPECT_NE(err.find(c.expect), std::string::npos) << c.indices << " " << c.bones << ": " << err;
    }
}

}  // namespace
