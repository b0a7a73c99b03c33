// The stand-in host's bitmap manager and viewport texture handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/shading/bitmaps.h"

namespace {

// Bitmap requests, counters and texture handles are process-wide state, so every test starts and
// ends with a reset. That is what lets the tests assert exact totals, such as one bitmap created.
// A reset keeps handles that are still held, so a test must also delete its own.
class SimBitmaps : public ::testing::Test {
protected:
    void SetUp() override { sim::shading::ResetBitmapState(); }
    void TearDown() override { sim::shading::ResetBitmapState(); }

    // Goes through TheManager like any caller, so a refused size is logged too and comes back as
    // null. A bitmap that is returned belongs to the test, which must call DeleteThis on it.
    static Bitmap* Make(const char* name, int w, int h, int type = BMM_TRUE_32)
    {
        BitmapInfo bi;
        bi.SetName(name);
        bi.SetWidth(w);
        bi.SetHeight(h);
        bi.SetType(type);
        return TheManager->Create(&bi);
    }
};

// Exact comparison, alpha included: the channels are integers, so no tolerance is needed.
bool Same(const BMM_Color_64& a, const BMM_Color_64& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(SimBitmaps, CreatesZeroedBitmapsAndLogsEveryRequest)
{
    Bitmap* bm = Make("GMpTemp", 3, 2);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->Width(), 3);
    EXPECT_EQ(bm->Height(), 2);
    // Filled with ones first, so a GetPixels that reported success without writing would fail the
    // zero check.
    BMM_Color_64 row[3] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    ASSERT_EQ(bm->GetPixels(0, 1, 3, row), 1);
    for (const BMM_Color_64& p : row)
        EXPECT_TRUE(Same(p, BMM_Color_64{0, 0, 0, 0}));

    // Both refusals still leave a log entry, which is why the log below holds three requests while
    // only one bitmap counts as created.
    EXPECT_EQ(Make("empty", 0, 4), nullptr);
    EXPECT_EQ(Make("negative", 4, -1), nullptr);

    const std::vector<sim::shading::BitmapRequest>& log = sim::shading::BitmapRequests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].name, "GMpTemp");
    EXPECT_EQ(log[0].width, 3);
    EXPECT_EQ(log[0].height, 2);
    // Pins the numeric value of BMM_TRUE_32, the default type in Make.
    EXPECT_EQ(log[0].type, 6);
    EXPECT_TRUE(log[0].created);
    EXPECT_FALSE(log[1].created);
    EXPECT_FALSE(log[2].created);
    EXPECT_EQ(sim::shading::BitmapsCreated(), 1);
    EXPECT_EQ(sim::shading::BitmapsDeleted(), 0);
    bm->DeleteThis();
    EXPECT_EQ(sim::shading::BitmapsDeleted(), 1);
}

TEST_F(SimBitmaps, CreateFailsSwitch)
{
    sim::shading::SetBitmapCreateFails(true);
    // The size is valid, so only the switch can cause this refusal, and the request is logged all
    // the same.
    EXPECT_EQ(Make("GMpTemp", 4, 4), nullptr);
    ASSERT_EQ(sim::shading::BitmapRequests().size(), 1u);
    EXPECT_FALSE(sim::shading::BitmapRequests()[0].created);
    EXPECT_EQ(sim::shading::BitmapsCreated(), 0);
    sim::shading::SetBitmapCreateFails(false);
    Bitmap* bm = Make("GMpTemp", 4, 4);
    ASSERT_NE(bm, nullptr);
    bm->DeleteThis();
}

TEST_F(SimBitmaps, PixelRunsOutsideTheBitmapAreRefusedWhole)
{
    Bitmap* bm = Make("b", 4, 3);
    ASSERT_NE(bm, nullptr);
    // One entry more than the bitmap is wide, so the case with n = 5 still has a full source run.
    BMM_Color_64 run[5];
    // Every entry differs, for example run[2] is {3, 102, 65533, 65535}, so a run written one
    // pixel off would show.
    for (int k = 0; k < 5; ++k)
        run[k] = BMM_Color_64{uint16_t(k + 1), uint16_t(100 + k), uint16_t(65535 - k), 65535};
    struct Case {
        int x, y, n, result;
    };
    // The width is 4, so {1, 0, 4} ends at column 5 and is refused, and {-1, 0, 2} is refused
    // although its second pixel lies inside. An empty run at a valid position succeeds.
    const Case cases[] = {
        {0, 0, 4, 1}, {1, 2, 3, 1}, {3, 1, 1, 1}, {2, 0, 0, 1}, // inside
        {0, 3, 1, 0}, {0, -1, 1, 0},                           // row outside
        {-1, 0, 2, 0}, {4, 0, 1, 0}, {1, 0, 4, 0}, {0, 0, 5, 0}, {0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // A new bitmap for each case, so pixels accepted earlier cannot hide a wrong write.
        Bitmap* fresh = Make("b", 4, 3);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->PutPixels(c.x, c.y, c.n, run), c.result) << c.x << "," << c.y << "," << c.n;
        BMM_Color_64 back[5] = {};
        EXPECT_EQ(fresh->GetPixels(c.x, c.y, c.n, back), c.result);
        // Every pixel holds the run where it was accepted, zero elsewhere.
        for (int y = 0; y < 3; ++y) {
            BMM_Color_64 row[4];
            ASSERT_EQ(fresh->GetPixels(0, y, 4, row), 1);
            for (int x = 0; x < 4; ++x) {
                // For {1, 2, 3} this holds in row 2 at x = 1 to 3, which expect run[0] to run[2].
                // The index x - c.x is used only when this is true, so it stays within the run.
                bool written = c.result == 1 && y == c.y && x >= c.x && x < c.x + c.n;
                BMM_Color_64 want = written ? run[x - c.x] : BMM_Color_64{0, 0, 0, 0};
                EXPECT_TRUE(Same(row[x], want)) << c.x << "," << c.y << "," << c.n << " at " << x << "," << y;
            }
        }
        fresh->DeleteThis();
    }
    EXPECT_EQ(bm->PutPixels(0, 0, 1, nullptr), 0);
    bm->DeleteThis();
}

TEST_F(SimBitmaps, HandlesKeepThePixelsAfterTheBitmapGoes)
{
    sim::shading::TexHandleMakerImpl maker(2);
    EXPECT_EQ(maker.Size(), 2);
    Bitmap* bm = Make("GMpTemp", 2, 2);
    ASSERT_NE(bm, nullptr);
    BMM_Color_64 top[2] = {{0, 0, 51400, 65535}, {52942, 0, 25700, 65535}};
    BMM_Color_64 bottom[2] = {{7, 8, 9, 10}, {65535, 65535, 65535, 0}};
    ASSERT_EQ(bm->PutPixels(0, 0, 2, top), 1);
    ASSERT_EQ(bm->PutPixels(0, 1, 2, bottom), 1);

    TexHandle* th = maker.CreateHandle(bm, 3, 0);
    // Deleted before the handle is looked at, so the pixel checks below can pass only if the
    // handle has its own copy.
    bm->DeleteThis();
    ASSERT_NE(th, nullptr);
    DWORD value = th->GetHandle();
    EXPECT_NE(value, 0u);

    sim::shading::TexHandleImpl* found = sim::shading::FindTexHandle(value);
    ASSERT_EQ(found, th);
    EXPECT_EQ(found->width, 2);
    EXPECT_EQ(found->height, 2);
    EXPECT_EQ(found->symflags, 3);
    EXPECT_EQ(found->extraFlags, 0);
    ASSERT_EQ(found->pixels.size(), 4u);
    EXPECT_TRUE(Same(found->Pixel(0, 0), top[0]));
    EXPECT_TRUE(Same(found->Pixel(1, 0), top[1]));
    EXPECT_TRUE(Same(found->Pixel(0, 1), bottom[0]));
    EXPECT_TRUE(Same(found->Pixel(1, 1), bottom[1]));
    EXPECT_EQ(sim::shading::LiveTexHandles(), 1);

    // Deleting marks the object and lowers the live count, but the record stays until a reset, so
    // found may still be read below.
    th->DeleteThis();
    EXPECT_TRUE(found->deleted);
    EXPECT_EQ(found->deleteCalls, 1);
    EXPECT_EQ(sim::shading::LiveTexHandles(), 0);
    EXPECT_EQ(sim::shading::FindTexHandle(value), found); // still readable
    EXPECT_EQ(sim::shading::TexHandlesCreated(), 1);
    EXPECT_EQ(maker.Created(), std::vector<DWORD>{value});
}

TEST_F(SimBitmaps, EveryHandleGetsAFreshValue)
{
    sim::shading::TexHandleMakerImpl maker(1);
    Bitmap* bm = Make("b", 1, 1);
    ASSERT_NE(bm, nullptr);
    TexHandle* a = maker.CreateHandle(bm);
    TexHandle* b = maker.CreateHandle(bm);
    bm->DeleteThis();
    // A null bitmap gives no handle and adds nothing to the live count, which is still 2 below.
    EXPECT_EQ(maker.CreateHandle(nullptr), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->GetHandle(), b->GetHandle());
    EXPECT_EQ(sim::shading::LiveTexHandles(), 2);
    // Both values are saved now because the object behind a must not be used once it is deleted
    // and the reset has forgotten it.
    DWORD gone = a->GetHandle(), kept = b->GetHandle();
    a->DeleteThis();

    // A reset forgets deleted handles but keeps those still held, and never
    // hands out a value again.
    sim::shading::ResetBitmapState();
    EXPECT_EQ(sim::shading::FindTexHandle(gone), nullptr);
    EXPECT_EQ(sim::shading::FindTexHandle(kept), b);
    EXPECT_EQ(sim::shading::LiveTexHandles(), 1);
    Bitmap* again = Make("b", 1, 1);
    ASSERT_NE(again, nullptr);
    TexHandle* c = maker.CreateHandle(again);
    again->DeleteThis();
    EXPECT_NE(c->GetHandle(), gone);
    EXPECT_NE(c->GetHandle(), kept);
    EXPECT_NE(c->GetHandle(), 0u);
    // The reset in TearDown would keep b and c while they are held, and they would then add to
    // LiveTexHandles() in later tests.
    b->DeleteThis();
    c->DeleteThis();
}

} // namespace
