// Scene files through the tool: a map saved with --save-scene and taken
// back with --scene answers exactly as before.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/run.h"

namespace sombril_test {
namespace {

// Five (u, v) pairs, flattened into command-line words; the round-trip test expects one output
// line for each pair. Apart from (0.5, 0.5) and the two corners, u and v differ, so a map that
// mixed them up would show.
const std::vector<std::string> POINTS = {"0", "0", "0.25", "0.8", "0.5", "0.5", "0.7", "0.1",
                                         "1", "1"};

// Takes head by value so that the shared points can be appended to a copy; they go last, after
// every option and its argument.
std::vector<std::string> Args(std::vector<std::string> head)
{
    head.insert(head.end(), POINTS.begin(), POINTS.end());
    return head;
}

TEST(AppScene, RoundTripGivesIdenticalAnswers)
{
    TempDir dir;
    // The first word counts the keys, then each key is a position and its r, g, b: 0 with (10, 20,
    // 30), 120 with (250, 0, 90), 300 with (40, 200, 255).
    WriteFile(dir / "keys.TG", Words({3, 0, 10, 20, 30, 120, 250, 0, 90, 300, 40, 200, 255}));
    const Result saved = Sombril(Args({"eval", "--gradient", "keys.TG", "--function", "encase",
                                       "--intensity", "1.5", "--save-scene", "map.scene"}),
                                 dir.Path());
    ASSERT_EQ(saved.code, 0) << saved.err;
    ASSERT_EQ(Lines(saved.out).size(), 5u);
    ASSERT_TRUE(Exists(dir / "map.scene"));

    // No gradient, function or intensity is given here, so equal output can come only from what
    // the scene file holds.
    const Result loaded = Sombril(Args({"eval", "--scene", "map.scene"}), dir.Path());
    ASSERT_EQ(loaded.code, 0) << loaded.err;
    EXPECT_EQ(loaded.out, saved.out);

    // For each query, a rebuilds the map from its options and b takes it from the scene; the two
    // texts must match exactly.
    for (const char* query : {"--mono", "--bump"}) {
        const Result a = Sombril(Args({"eval", query, "--gradient", "keys.TG", "--function",
                                       "encase", "--intensity", "1.5"}),
                                 dir.Path());
        const Result b = Sombril(Args({"eval", query, "--scene", "map.scene"}), dir.Path());
        EXPECT_EQ(a.code, 0);
        EXPECT_EQ(b.out, a.out) << query;
    }

    // The picture of the loaded map is the picture of the map saved.
    ASSERT_EQ(Sombril({"render", "--size", "16", "--gradient", "keys.TG", "--function", "encase",
                       "--intensity", "1.5", "-o", "a.png"},
                      dir.Path())
                  .code,
              0);
    ASSERT_EQ(Sombril({"render", "--size", "16", "--scene", "map.scene", "-o", "b.png"},
                      dir.Path())
                  .code,
              0);
    EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "b.png"));
}

// Options given with --scene apply on top of the loaded map, and saving it
// again keeps them.
TEST(AppScene, OptionsApplyToTheLoadedMap)
{
    TempDir dir;
    // The point (0, 0) only gives eval something to answer; the saved scene matters. Later queries
    // use u = 0.9 and v = 0.75, so a lost vertical setting would change the colour.
    ASSERT_EQ(Sombril({"eval", "--function", "vertical", "--save-scene", "v.scene", "0", "0"},
                      dir.Path())
                  .code,
              0);
    // Vertical from the scene: (0.9, 0.75) gives d = 0.75.
    EXPECT_EQ(Sombril({"eval", "--scene", "v.scene", "0.9", "0.75"}, dir.Path()).out,
              "0.92549026 0.247058839 0 1\n");
    // Intensity 2 doubles all four channels without clamping: 0.92549026 becomes 1.85098052 and
    // alpha 1 becomes 2.
    const Result twice = Sombril({"eval", "--scene", "v.scene", "--intensity", "2",
                                  "--save-scene", "v2.scene", "0.9", "0.75"},
                                 dir.Path());
    ASSERT_EQ(twice.code, 0) << twice.err;
    EXPECT_EQ(twice.out, "1.85098052 0.494117677 0 2\n");
    // No --intensity this time: the doubled answer shows that the second save stored the override
    // along with the vertical function.
    EXPECT_EQ(Sombril({"eval", "--scene", "v2.scene", "0.9", "0.75"}, dir.Path()).out, twice.out);
}

// Saving into a folder that does not exist fails the work before anything
// is evaluated, and leaves nothing behind.
TEST(AppScene, SaveIntoAMissingFolderFailsAndLeavesNothing)
{
    TempDir dir;
    const Result eval =
        Sombril({"eval", "--save-scene", "no/such/map.scene", "0.5", "0.5"}, dir.Path());
    EXPECT_EQ(eval.code, 1);
    EXPECT_NE(eval.err.find("no/such/map.scene"), std::string::npos) << eval.err;
    EXPECT_EQ(eval.out, "");
    EXPECT_TRUE(dir.Names().empty());

    const Result render =
        Sombril({"render", "--save-scene", "no/such/map.scene", "-o", "x.png"}, dir.Path());
    // x.png could itself be written in this folder, yet the failed scene save must keep it from
    // appearing.
    EXPECT_EQ(render.code, 1);
    EXPECT_TRUE(dir.Names().empty());
}

// Unusable input exits with 2, unlike the 1 of an output that cannot be written. missing.scene is
// deliberately never created.
TEST(AppScene, RefusedScenesExitTwoNamingTheFile)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"eval", "--save-scene", "good.scene", "0", "0"}, dir.Path()).code, 0);
    const std::string good = ReadFile(dir / "good.scene");
    WriteFile(dir / "empty.scene", "");
    WriteFile(dir / "garbled.scene", "this is no scene at all");
    // Half of a valid scene begins correctly, so the loader has to notice that the end is absent.
    WriteFile(dir / "truncated.scene", good.substr(0, good.size() / 2));
    for (const char* name : {"missing.scene", "empty.scene", "garbled.scene", "truncated.scene"}) {
        const Result r = Sombril({"eval", "--scene", name, "0.5", "0.5"}, dir.Path());
        EXPECT_EQ(r.code, 2) << name;
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << name;
    }
}

// scene show: each map of the scene as the scene holds it, read through the
// plug-in: its keys, function, intensity and references (its coordinate
// generator and parameter block). Standard input too.
TEST(AppScene, ShowTellsTheMapsOfAScene)
{
    TempDir dir;
    WriteFile(dir / "keys.TG", Words({2, 0, 10, 20, 30, 300, 40, 200, 255}));
    ASSERT_EQ(Sombril({"editor", "--gradient", "keys.TG", "--function", "diagonal",
                       "--intensity", "0.25", "--save-scene", "map.scene"},
                      dir.Path())
                  .code,
              0);
    const std::string shown = "maps 1\n"
                              "map 1\n"
                              "count 2\n"
                              "key 1 0 10 20 30\n"
                              "key 2 300 40 200 255\n"
                              "function diagonal\n"
                              "flags diagonal\n"
                              "intensity 0.25\n"
                              "reference 0 Standard Coordinates\n"
                              "reference 1 Parameters\n"
                              "reference 2 none\n"
                              "reference 3 none\n";
    const Result r = Sombril({"scene", "show", "map.scene"}, dir.Path());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, shown);
    const Result piped = Sombril({"scene", "show", "-"}, dir.Path(), ReadFile(dir / "map.scene"));
    EXPECT_EQ(piped.out, shown) << piped.err;

    // What is no scene is bad input, named.
    const Result bad = Sombril({"scene", "show", "keys.TG"}, dir.Path());
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err.rfind("sombril: scene show: keys.TG: ", 0), 0u) << bad.err;
}

} // namespace
} // namespace sombril_test
