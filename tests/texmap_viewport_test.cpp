// The map in the interactive viewports: its gradient built once into the
// "GMpTemp" bitmap, kept as a texture handle until something discards it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gradient/keytable.h"
#include "sim/shading/bitmaps.h"
#include "sim/graph/paramblocks.h"
#include "support/plugin_fixture.h"
#include "texmap/position.h"
#include "support/map_seam.h"

namespace {

using sombril_test::MapPtr;
using sombril_test::SetKeys;

struct Pixel {
    int r, g, b, a;
};

std::string PixelText(const BMM_Color_64& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
           ", " + std::to_string(p.a) + ")";
}

std::string PixelText(const Pixel& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
           ", " + std::to_string(p.a) + ")";
}

class TexmapViewport : public sombril_test::PluginTest {
protected:
    void SetUp() override
    {
        sombril_test::PluginTest::SetUp();
        map = NewMap();
        ASSERT_NE(map, nullptr);
    }

    // The texture of `size` the map answers, checked to exist.
    const sim::shading::TexHandleImpl* Texture(int size, TimeValue t = 0)
    {
        sim::shading::TexHandleMakerImpl maker(size);
        const DWORD handle = map->GetActiveTexHandle(t, maker);
        EXPECT_NE(handle, 0u);
        const sim::shading::TexHandleImpl* tex = sim::shading::FindTexHandle(handle);
        EXPECT_NE(tex, nullptr);
        if (tex) {
            EXPECT_EQ(tex->width, size);
            EXPECT_EQ(tex->height, size);
        }
        return tex;
    }

    void SetFunction(void (GradientTexmap::*set)(int32_t, TimeValue))
    {
        map->SetHorizontal(0, 0);
        (map.get()->*set)(1, 0);
    }

    MapPtr map;
};

// Columns sample u = 0, 0.25, 0.5, 0.75 and rows v = 0.875 down to 0.125;
// with Horizontal every row is the same.
TEST_F(TexmapViewport, DefaultGradientInASizeFourBitmap)
{
    sim::shading::TexHandleMakerImpl maker(4);
    const DWORD handle = map->GetActiveTexHandle(0, maker);
    ASSERT_NE(handle, 0u);
    ASSERT_NE(Inside(map).texHandle, nullptr);
    EXPECT_EQ(Inside(map).texHandle->GetHandle(), handle);

    const std::vector<sim::shading::BitmapRequest>& requests = sim::shading::BitmapRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "GMpTemp");
    EXPECT_EQ(requests[0].width, 4);
    EXPECT_EQ(requests[0].height, 4);
    EXPECT_EQ(requests[0].type, 6);
    EXPECT_TRUE(requests[0].created);
    // The bitmap goes as soon as the handle holds its pixels.
    EXPECT_EQ(sim::shading::BitmapsCreated(), 1);
    EXPECT_EQ(sim::shading::BitmapsDeleted(), 1);

    const sim::shading::TexHandleImpl* tex = sim::shading::FindTexHandle(handle);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->symflags, Inside(map).uvGen->SymFlags());
    EXPECT_EQ(tex->extraFlags, 0);
    EXPECT_FALSE(tex->deleted);
    const Pixel row[4] = {
        {0, 0, 51400, 65535},
        {36494, 0, 53199, 65535},
        {52942, 0, 25700, 65535},
        {60652, 16191, 0, 65535},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelText(tex->Pixel(x, y)), PixelText(row[x])) << x << "," << y;
}

TEST_F(TexmapViewport, RowsRunFromVNearOneDownward)
{
    SetFunction(&GradientTexmap::SetVertical);
    const sim::shading::TexHandleImpl* tex = Texture(4);
    ASSERT_NE(tex, nullptr);
    const Pixel column[4] = {
        {62965, 40863, 0, 65535},  // v 0.875
        {57568, 0, 6425, 65535},   // v 0.625
        {48316, 0, 44975, 65535},  // v 0.375
        {18247, 0, 52171, 65535},  // v 0.125
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelText(tex->Pixel(x, y)), PixelText(column[y])) << x << "," << y;
}

// u and v are accumulated step by step in 32-bit floats; here that differs
// from x / size and from x * step (column 8 of size 10, rows 2 and 3 of
// size 6).
TEST_F(TexmapViewport, CoordinatesAreAccumulatedInSinglePrecision)
{
    const sim::shading::TexHandleImpl* tex = Texture(10);
    ASSERT_NE(tex, nullptr);
    const Pixel row[10] = {
        {0, 0, 51400, 65535},     {14392, 0, 52171, 65535}, {29041, 0, 52942, 65535},
        {43690, 0, 53713, 65535}, {49087, 0, 41120, 65535}, {52942, 0, 25700, 65535},
        {56540, 0, 10023, 65535}, {59624, 6425, 0, 65535},  {61680, 26214, 0, 65535},
        {63479, 45746, 0, 65535},
    };
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(PixelText(tex->Pixel(x, 9)), PixelText(row[x])) << x;

    map->DiscardTexHandle();
    SetFunction(&GradientTexmap::SetVertical);
    tex = Texture(6);
    ASSERT_NE(tex, nullptr);
    const Pixel column[6] = {
        {63736, 49087, 0, 65535}, {60652, 16191, 0, 65535},  {56026, 0, 12850, 65535},
        {49858, 0, 38550, 65535}, {36494, 0, 53199, 65535},  {12079, 0, 51914, 65535},
    };
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(PixelText(tex->Pixel(5, y)), PixelText(column[y])) << y;
}

// Rows and pixels reused where the flags allow give, for each of the 64
// sets of flags, the pixels of a build that works out every pixel on its
// own: the position at the accumulated (u, v), the clamped lookup, each
// channel times 65535 cut to 16 bits.
TEST_F(TexmapViewport, EverySetOfFlagsGivesThePixelsOfItsPositions)
{
    auto channel = [](float c) {
        const int64_t whole = static_cast<int64_t>(static_cast<double>(c) * 65535.0);
        return static_cast<int>(static_cast<uint64_t>(whole) & 0xFFFFu);
    };
    // Six keys within 0-255 in a bitmap of 32 (fewer pixels than the
    // builder takes at once, a power of two whose columns and rows mirror
    // each other about the middle), of 128 (its worked half, 65 columns, an
    // odd count), of 131 (an odd number) and of 96 (even, but its steps are
    // not exact: nothing mirrored); a last key far beyond 255 (its channels
    // times 65535 pass int32, and they keep their low 16 bits), in 64; the
    // diagonal shape alone in 300 (nothing mirrored: a batch of 256
    // positions and 44 more); and the encase shape alone in 512, whose
    // worked half (257 columns) passes the encase shape's batch of 256.
    // The encase shape takes its buckets of positions where the table's
    // channel steps are few beside the pixels: in 512, and in 131 (nothing
    // mirrored) for three keys of 140 steps; the others take the sure test
    // alone. The diagonal shape takes its one line where the steps are
    // exact (32, 128, 64), the cubic shape its pixels of u and of v in
    // every size.
    struct Table {
        std::initializer_list<GradientKey> keys;
        int size;
        int onlyFunctions = -1;
    };
    const Table tables[] = {
        {{{0, 0, 0, 200}, {40, 255, 10, 0}, {95, 180, 0, 210}, {170, 3, 250, 90},
          {230, 255, 255, 255}, {300, 20, 60, 10}}, 32},
        {{{0, 0, 0, 200}, {40, 255, 10, 0}, {95, 180, 0, 210}, {170, 3, 250, 90},
          {230, 255, 255, 255}, {300, 20, 60, 10}}, 128},
        {{{0, 0, 0, 200}, {40, 255, 10, 0}, {95, 180, 0, 210}, {170, 3, 250, 90},
          {230, 255, 255, 255}, {300, 20, 60, 10}}, 131},
        {{{0, 0, 0, 200}, {40, 255, 10, 0}, {95, 180, 0, 210}, {170, 3, 250, 90},
          {230, 255, 255, 255}, {300, 20, 60, 10}}, 96},
        {{{0, 0, 0, 200}, {150, 255, 10, 0}, {200, 8388608, -8388608, 40000}}, 64},
        {{{0, 0, 0, 200}, {40, 255, 10, 0}, {95, 180, 0, 210}, {170, 3, 250, 90},
          {230, 255, 255, 255}, {300, 20, 60, 10}}, 300, 2},
        {{{0, 0, 0, 200}, {40, 255, 10, 0}, {95, 180, 0, 210}, {170, 3, 250, 90},
          {230, 255, 255, 255}, {300, 20, 60, 10}}, 512, 32},
        {{{0, 10, 20, 30}, {150, 40, 30, 20}, {300, 60, 60, 60}}, 131, 32},
    };
    for (const Table& table : tables) {
        SetKeys(map.get(), table.keys);
        const int size = table.size;
        for (int functions = 0; functions < 64; ++functions) {
            if (table.onlyFunctions >= 0 && functions != table.onlyFunctions)
                continue;
            const GradientFlags flags = {functions & 1, (functions >> 1) & 1, (functions >> 2) & 1,
                                         (functions >> 3) & 1, (functions >> 4) & 1,
                                         (functions >> 5) & 1};
            map->SetRadial(flags.radial, 0);
            map->SetDiagonal(flags.diagonal, 0);
            map->SetCubic(flags.cubic, 0);
            map->SetHorizontal(flags.horizontal, 0);
            map->SetVertical(flags.vertical, 0);
            map->SetEncase(flags.encase, 0);
            map->DiscardTexHandle();
            const sim::shading::TexHandleImpl* tex = Texture(size);
            ASSERT_NE(tex, nullptr);
            const float step = static_cast<float>(1.0 / size);
            float v = static_cast<float>(1.0 - 0.5 / size);
            for (int y = 0; y < size; ++y) {
                float u = 0.0f;
                for (int x = 0; x < size; ++x) {
                    const AColor c =
                        GradientLookupClamped(Inside(map).keys, GradientPosition(flags, u, v, nullptr));
                    const Pixel want{channel(c.r), channel(c.g), channel(c.b), 65535};
                    ASSERT_EQ(PixelText(tex->Pixel(x, y)), PixelText(want))
                        << "size " << size << ", functions " << functions << " at " << x << "," << y;
                    u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
                }
                v = static_cast<float>(static_cast<double>(v) - static_cast<double>(step));
            }
        }
    }
}

// Neither the intensity nor a particle system shows in the viewport: the
// dual function draws its Cubic shape, max(u, v).
TEST_F(TexmapViewport, ShowsThePlainGradientAndTheCubicShape)
{
    map->SetIntensity(2.5f, 0);
    SetFunction(&GradientTexmap::SetCubic);
    const sim::shading::TexHandleImpl* tex = Texture(4);
    ASSERT_NE(tex, nullptr);
    const Pixel a{62965, 40863, 0, 65535}, b{57568, 0, 6425, 65535}, c{48316, 0, 44975, 65535},
        d{18247, 0, 52171, 65535}, e{36494, 0, 53199, 65535}, f{52942, 0, 25700, 65535},
        g{60652, 16191, 0, 65535};
    const Pixel grid[4][4] = {{a, a, a, a}, {b, b, b, g}, {c, c, f, g}, {d, e, f, g}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelText(tex->Pixel(x, y)), PixelText(grid[y][x])) << x << "," << y;
}

// Every pixel is opaque; an empty table gives black.
TEST_F(TexmapViewport, AnEmptyTableGivesBlackPixels)
{
    Inside(map).keys.count = 0;
    const sim::shading::TexHandleImpl* tex = Texture(3);
    ASSERT_NE(tex, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelText(tex->Pixel(x, y)), "(0, 0, 0, 65535)") << x << "," << y;
}

// Only a last key outside 0-255 reaches the builder unclamped; its channels
// keep the low 16 bits (256 / 255 * 65535 = 65792 -> 256, -257 -> 65279).
TEST_F(TexmapViewport, ChannelsBeyondTheRangeKeepTheirLow16Bits)
{
    SetKeys(map.get(), {{0, 0, 0, 0}, {100, 256, -1, 0}});
    const sim::shading::TexHandleImpl* tex = Texture(4);
    ASSERT_NE(tex, nullptr);
    const Pixel row[4] = {
        {0, 0, 0, 65535}, {49344, 0, 0, 65535}, {256, 65279, 0, 65535}, {256, 65279, 0, 65535}};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelText(tex->Pixel(x, 0)), PixelText(row[x])) << x;
}

// The handle stays in use, without any check of time or of the keys, until
// it is discarded.
TEST_F(TexmapViewport, ALaterCallAnswersTheSameHandleAndBuildsNothing)
{
    sim::shading::TexHandleMakerImpl maker(4);
    const DWORD first = map->GetActiveTexHandle(0, maker);
    ASSERT_NE(first, 0u);
    Inside(map).keys.count = 2;
    EXPECT_EQ(map->GetActiveTexHandle(500, maker), first);
    sim::shading::TexHandleMakerImpl other(8);
    EXPECT_EQ(map->GetActiveTexHandle(0, other), first);
    EXPECT_EQ(sim::shading::BitmapRequests().size(), 1u);
    EXPECT_EQ(sim::shading::TexHandlesCreated(), 1);
    map->ActivateTexDisplay(TRUE);
    EXPECT_EQ(map->GetActiveTexHandle(0, maker), first);
    EXPECT_FALSE(sim::shading::FindTexHandle(first)->deleted);
}

TEST_F(TexmapViewport, DiscardingReleasesTheHandleAndTheNextCallBuildsAnew)
{
    enum Way { ACTIVATE_OFF, MESSAGE_267, DISCARD };
    for (Way way : {ACTIVATE_OFF, MESSAGE_267, DISCARD}) {
        sim::shading::ResetBitmapState();
        sim::shading::TexHandleMakerImpl maker(4);
        const DWORD first = map->GetActiveTexHandle(0, maker);
        ASSERT_NE(first, 0u) << way;
        if (way == ACTIVATE_OFF) {
            map->ActivateTexDisplay(FALSE);
        } else if (way == MESSAGE_267) {
            PartID part = PART_ALL;
            EXPECT_EQ(map->NotifyRefChanged(FOREVER, Inside(map).pblock, part, REFMSG_DISCARD_TEXHANDLE),
                      REF_SUCCEED);
        } else {
            map->DiscardTexHandle();
        }
        EXPECT_EQ(Inside(map).texHandle, nullptr) << way;
        ASSERT_NE(sim::shading::FindTexHandle(first), nullptr) << way;
        EXPECT_TRUE(sim::shading::FindTexHandle(first)->deleted) << way;
        EXPECT_EQ(sim::shading::FindTexHandle(first)->deleteCalls, 1) << way;

        const DWORD second = map->GetActiveTexHandle(0, maker);
        EXPECT_NE(second, 0u) << way;
        EXPECT_NE(second, first) << way;
        EXPECT_EQ(sim::shading::BitmapRequests().size(), 2u) << way;
        map->DiscardTexHandle();
        // A second discard has nothing left to release.
        map->DiscardTexHandle();
        EXPECT_EQ(sim::shading::FindTexHandle(second)->deleteCalls, 1) << way;
    }
}

// Without a bitmap there is no handle: 0, nothing kept, and the next call
// tries again.
TEST_F(TexmapViewport, WithoutABitmapTheAnswerIsZeroAndTheNextCallRetries)
{
    sim::shading::TexHandleMakerImpl maker(4);
    sim::shading::SetBitmapCreateFails(true);
    EXPECT_EQ(map->GetActiveTexHandle(0, maker), 0u);
    EXPECT_EQ(Inside(map).texHandle, nullptr);
    EXPECT_EQ(map->GetActiveTexHandle(0, maker), 0u);
    EXPECT_EQ(sim::shading::TexHandlesCreated(), 0);
    ASSERT_EQ(sim::shading::BitmapRequests().size(), 2u);
    EXPECT_FALSE(sim::shading::BitmapRequests()[1].created);

    sim::shading::SetBitmapCreateFails(false);
    const DWORD handle = map->GetActiveTexHandle(0, maker);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(sim::shading::BitmapRequests().size(), 3u);
    EXPECT_EQ(sim::shading::TexHandlesCreated(), 1);
}

// Building the texture first brings the map's caches to the time asked.
TEST_F(TexmapViewport, BuildingUpdatesTheMapAtTheTimeAsked)
{
    sim::graph::SetAnimateMode(true);
    map->SetIntensity(1.0f, 0);
    map->SetIntensity(3.0f, 100);
    sim::graph::SetAnimateMode(false);
    ASSERT_NE(Texture(2, 50), nullptr);
    EXPECT_EQ(sombril_test::F9(Inside(map).intensity), "2");
    EXPECT_TRUE(Inside(map).ivalid == Interval(50, 50));
}

TEST_F(TexmapViewport, DeletingTheMapReleasesItsHandle)
{
    const sim::shading::TexHandleImpl* tex = Texture(2);
    ASSERT_NE(tex, nullptr);
    const DWORD handle = tex->handle;
    const int live = sim::shading::LiveTexHandles();
    map.reset();
    EXPECT_TRUE(sim::shading::FindTexHandle(handle)->deleted);
    EXPECT_EQ(sim::shading::LiveTexHandles(), live - 1);
}

} // namespace
