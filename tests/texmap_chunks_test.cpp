// The map's own chunks in the host's scene stream: what Save writes, byte for
// byte, and what Load takes from streams written by Save or put together by
// hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/scene/streams.h"
#include "support/plugin_fixture.h"
#include "support/map_seam.h"

namespace {

using sombril_test::MapPtr;
using sombril_test::SetKeys;
using Bytes = std::vector<uint8_t>;

const GradientKey kDefaultKeys[5] = {
    {0, 0, 0, 0}, {0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}};

bool SameKey(const GradientKey& a, const GradientKey& b)
{
    return a.pos == b.pos && a.r == b.r && a.g == b.g && a.b == b.b;
}

Bytes Word(int32_t w)
{
    const uint32_t u = static_cast<uint32_t>(w);
    return Bytes{static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                 static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
}

Bytes KeyBytes(const GradientKey& k)
{
    Bytes b;
    for (int32_t w : {k.pos, k.r, k.g, k.b}) {
        const Bytes part = Word(w);
        b.insert(b.end(), part.begin(), part.end());
    }
    return b;
}

void DataChunk(sim::scene::MemorySave& s, uint16_t id, const Bytes& data)
{
    s.BeginChunk(id);
    uint32_t n = 0;
    s.Write(data.data(), static_cast<uint32_t>(data.size()), &n);
    s.EndChunk();
}

void CountChunk(sim::scene::MemorySave& s, int32_t count)
{
    DataChunk(s, KEYCOUNT_CHUNK, Word(count));
}

void KeyChunk(sim::scene::MemorySave& s, int i, const GradientKey& k)
{
    DataChunk(s, static_cast<uint16_t>(KEY_CHUNK_BASE + i), KeyBytes(k));
}

std::string Hex(const Bytes& b)
{
    std::string s;
    char buf[4];
    for (uint8_t c : b) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    if (!s.empty())
        s.pop_back();
    return s;
}

// Records what an object saves and fails every Write, as a full disk would.
class FailingSave : public ISave {
public:
    void BeginChunk(uint16_t id) override
    {
        open.push_back(id);
        begun.push_back(id);
    }
    int EndChunk() override
    {
        if (open.empty())
            return IO_ERROR;
        open.pop_back();
        return IO_OK;
    }
    IOResult Write(const void*, uint32_t, uint32_t* nwrit) override
    {
        if (nwrit)
            *nwrit = 0;
        return IO_ERROR;
    }
    std::vector<uint16_t> open, begun;
};

class TexmapChunks : public sombril_test::PluginTest {
protected:
    Bytes Saved(GradientTexmap* m)
    {
        sim::scene::MemorySave s;
        EXPECT_EQ(m->Save(&s), IO_OK);
        EXPECT_TRUE(s.Good());
        EXPECT_EQ(s.OpenDepth(), 0);
        return s.Bytes();
    }

    // A newly built map loading the bytes.
    MapPtr Loaded(const Bytes& bytes, IOResult expected = IO_OK)
    {
        MapPtr m = NewMap();
        if (!m)
            return m;
        sim::scene::MemoryLoad in(bytes);
        EXPECT_EQ(m->Load(&in), expected);
        return m;
    }
};

// The header, the count, the flag and the four keys.
TEST_F(TexmapChunks, TheDefaultMapSavesItsChunksWithTheirBytes)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    bool ok = false;
    const std::vector<sim::scene::Chunk> chunks = sim::scene::ParseChunks(Saved(m.get()), &ok);
    ASSERT_TRUE(ok);
    const struct {
        uint16_t id;
        const char* data;
    } rows[] = {
        {0x5001, "04 00 00 00"},
        {0x5004, "00 00 00 00"},
        {0x5013, "00 00 00 00 00 00 00 00 00 00 00 00 C8 00 00 00"},
        {0x5014, "5F 00 00 00 B4 00 00 00 00 00 00 00 D2 00 00 00"},
        {0x5015, "C8 00 00 00 E6 00 00 00 00 00 00 00 00 00 00 00"},
        {0x5016, "2C 01 00 00 FF 00 00 00 FF 00 00 00 00 00 00 00"},
    };
    ASSERT_EQ(chunks.size(), 7u);
    EXPECT_EQ(chunks[0].id, 0x4000);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(chunks[i + 1].id, rows[i].id) << i;
        EXPECT_FALSE(chunks[i + 1].container) << i;
        EXPECT_EQ(Hex(chunks[i + 1].data), rows[i].data) << std::hex << rows[i].id;
    }

    // The header chunk holds what the host's base writes there.
    sim::scene::MemorySave base;
    base.BeginChunk(MTL_HDR_CHUNK);
    EXPECT_EQ(m->MtlBase::Save(&base), IO_OK);
    base.EndChunk();
    const std::vector<sim::scene::Chunk> expected = sim::scene::ParseChunks(base.Bytes());
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(chunks[0].container, expected[0].container);
    ASSERT_EQ(chunks[0].children.size(), expected[0].children.size());
    for (size_t i = 0; i < expected[0].children.size(); ++i) {
        EXPECT_EQ(chunks[0].children[i].id, expected[0].children[i].id);
        EXPECT_EQ(chunks[0].children[i].data, expected[0].children[i].data);
    }
}

TEST_F(TexmapChunks, AResetMapSavesItsFlag)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    m->Reset();
    const std::vector<sim::scene::Chunk> chunks = sim::scene::ParseChunks(Saved(m.get()));
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks[2].id, RESETFLAG_CHUNK);
    EXPECT_EQ(Hex(chunks[2].data), "01 00 00 00");
}

TEST_F(TexmapChunks, AnEmptyTableSavesThreeChunksAndLoadsAsEmpty)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    Inside(m).keys.count = 0;
    const Bytes bytes = Saved(m.get());
    const std::vector<sim::scene::Chunk> chunks = sim::scene::ParseChunks(bytes);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].id, MTL_HDR_CHUNK);
    EXPECT_EQ(chunks[1].id, KEYCOUNT_CHUNK);
    EXPECT_EQ(Hex(chunks[1].data), "00 00 00 00");
    EXPECT_EQ(chunks[2].id, RESETFLAG_CHUNK);

    MapPtr back = Loaded(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Keys().count, 0);
    // The defaults the new map was built with stay beyond the count.
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(SameKey(back->Keys().slots[i], kDefaultKeys[i])) << i;
}

TEST_F(TexmapChunks, SaveAndLoadGiveBackCountKeysFlagAndBase)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    m->Reset();
    m->name = "Sunset";
    m->gbufID = 12;
    SetKeys(m.get(), {{-5, 1, 2, 3}, {150, 256, -7, 65536}, {301, 0x7FFFFFFF, 0, -1}});
    MapPtr back = Loaded(Saved(m.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Keys().count, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(SameKey(back->Keys().slots[i], m->Keys().slots[i])) << i;
    EXPECT_TRUE(SameKey(back->Keys().slots[4], kDefaultKeys[4]));
    EXPECT_EQ(Inside(back).resetFlag, 1);
    EXPECT_STREQ(back->name.data(), "Sunset");
    EXPECT_EQ(back->gbufID, 12u);
}

// 499 keys fit; the last is chunk 0x5205.
TEST_F(TexmapChunks, AFullTableRoundTrips)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    Inside(m).keys.count = GRADIENT_MAX_KEYS;
    for (int i = 1; i <= GRADIENT_MAX_KEYS; ++i)
        Inside(m).keys.slots[i] = GradientKey{i, i % 256, (i * 7) % 256, 255 - i % 256};
    const Bytes bytes = Saved(m.get());
    const std::vector<sim::scene::Chunk> chunks = sim::scene::ParseChunks(bytes);
    ASSERT_EQ(chunks.size(), 3u + 499u);
    EXPECT_EQ(chunks.back().id, 0x5205);
    MapPtr back = Loaded(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Keys().count, GRADIENT_MAX_KEYS);
    for (int i = 1; i <= GRADIENT_MAX_KEYS; ++i)
        ASSERT_TRUE(SameKey(back->Keys().slots[i], m->Keys().slots[i])) << i;
}

TEST_F(TexmapChunks, AShorterTableLeavesTheDefaultsBeyondItsCount)
{
    sim::scene::MemorySave s;
    CountChunk(s, 3);
    KeyChunk(s, 1, {0, 10, 20, 30});
    KeyChunk(s, 2, {150, 40, 50, 60});
    KeyChunk(s, 3, {300, 70, 80, 90});
    MapPtr m = Loaded(s.Bytes());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Keys().count, 3);
    EXPECT_TRUE(SameKey(m->Keys().slots[2], GradientKey{150, 40, 50, 60}));
    EXPECT_TRUE(SameKey(m->Keys().slots[3], GradientKey{300, 70, 80, 90}));
    EXPECT_TRUE(SameKey(m->Keys().slots[4], kDefaultKeys[4]));
    EXPECT_EQ(Inside(m).resetFlag, 0); // no flag chunk: as built
}

// Without a count chunk the built map's count (4) decides which key chunks
// are read.
TEST_F(TexmapChunks, WithoutACountChunkTheBuiltCountHolds)
{
    sim::scene::MemorySave s;
    for (int i = 1; i <= 5; ++i)
        KeyChunk(s, i, {i * 10, i, i, i});
    DataChunk(s, RESETFLAG_CHUNK, Word(1));
    MapPtr m = Loaded(s.Bytes());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Keys().count, 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(SameKey(m->Keys().slots[i], GradientKey{i * 10, i, i, i})) << i;
    EXPECT_TRUE(SameKey(m->Keys().slots[5], GradientKey{0, 0, 0, 0}));
    EXPECT_EQ(Inside(m).resetFlag, 1);
}

TEST_F(TexmapChunks, KeysInFallingOrderLoadIntoTheSameSlots)
{
    const GradientKey k[5] = {{}, {0, 1, 1, 1}, {100, 2, 2, 2}, {200, 3, 3, 3}, {300, 4, 4, 4}};
    sim::scene::MemorySave rising, falling;
    CountChunk(rising, 4);
    CountChunk(falling, 4);
    for (int i = 1; i <= 4; ++i) {
        KeyChunk(rising, i, k[i]);
        KeyChunk(falling, 5 - i, k[5 - i]);
    }
    MapPtr a = Loaded(rising.Bytes());
    MapPtr b = Loaded(falling.Bytes());
    ASSERT_TRUE(a && b);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(SameKey(a->Keys().slots[i], k[i])) << i;
        EXPECT_TRUE(SameKey(b->Keys().slots[i], k[i])) << i;
    }
}

// A key chunk is read when the count met so far covers it; the count chunk
// may come late, and a key above it is skipped, as is any chunk not known.
TEST_F(TexmapChunks, KeyChunksAreReadAgainstTheCountMetSoFar)
{
    sim::scene::MemorySave s;
    KeyChunk(s, 3, {111, 1, 1, 1}); // the built count of 4 covers it
    CountChunk(s, 2);
    KeyChunk(s, 4, {222, 2, 2, 2}); // beyond the count now
    KeyChunk(s, 0, {333, 3, 3, 3}); // slot 0 holds no key
    DataChunk(s, 0x5000, Word(9));
    DataChunk(s, 0x7777, Word(9));
    KeyChunk(s, 1, {444, 4, 4, 4});
    MapPtr m = Loaded(s.Bytes());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Keys().count, 2);
    EXPECT_TRUE(SameKey(m->Keys().slots[1], GradientKey{444, 4, 4, 4}));
    EXPECT_TRUE(SameKey(m->Keys().slots[2], kDefaultKeys[2]));
    EXPECT_TRUE(SameKey(m->Keys().slots[3], GradientKey{111, 1, 1, 1}));
    EXPECT_TRUE(SameKey(m->Keys().slots[4], kDefaultKeys[4]));
    EXPECT_TRUE(SameKey(m->Keys().slots[0], GradientKey{0, 0, 0, 0}));
    EXPECT_EQ(Inside(m).resetFlag, 0);
}

// A short chunk changes only the bytes it holds, as reading straight into
// the words would.
TEST_F(TexmapChunks, AShortChunkChangesOnlyTheBytesItHolds)
{
    sim::scene::MemorySave s;
    DataChunk(s, KEYCOUNT_CHUNK, Bytes{0x02});
    DataChunk(s, static_cast<uint16_t>(KEY_CHUNK_BASE + 2), Bytes{0x10, 0x00, 0x00, 0x00, 0x07});
    MapPtr m = Loaded(s.Bytes());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Keys().count, 2);
    EXPECT_TRUE(SameKey(m->Keys().slots[2], GradientKey{16, 7, 0, 210}));
}

// A count the table cannot hold is a corrupt scene: refused, the count kept,
// nothing after it read, no slot beyond 499 touched.
TEST_F(TexmapChunks, ACountOutsideTheTableIsRefused)
{
    for (int32_t count : {500, -1, 0x7FFFFFFF, static_cast<int32_t>(0x80000000), 100000}) {
        sim::scene::MemorySave s;
        CountChunk(s, count);
        DataChunk(s, RESETFLAG_CHUNK, Word(1));
        KeyChunk(s, 1, {7, 7, 7, 7});
        KeyChunk(s, 500, {8, 8, 8, 8});
        MapPtr m = Loaded(s.Bytes(), IO_ERROR);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Keys().count, 4) << count;
        EXPECT_EQ(Inside(m).resetFlag, 0) << count;
        EXPECT_TRUE(SameKey(m->Keys().slots[1], kDefaultKeys[1])) << count;
        EXPECT_TRUE(SameKey(m->Keys().slots[499], GradientKey{0, 0, 0, 0})) << count;
        EXPECT_EQ(m->Keys().selected, 0) << count;
        EXPECT_TRUE(SameKey(m->Keys().clipboard, GradientKey{0, 0, 0, 0})) << count;
    }
    // The ends of the table are counts like any other.
    for (int32_t count : {0, 499}) {
        sim::scene::MemorySave s;
        CountChunk(s, count);
        MapPtr m = Loaded(s.Bytes(), IO_OK);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Keys().count, count);
    }
}

// An error from the host's base data comes back as it came; the chunks after
// the header are not read.
TEST_F(TexmapChunks, AnErrorInTheBaseDataEndsTheLoad)
{
    sim::scene::MemorySave s;
    s.BeginChunk(MTL_HDR_CHUNK);
    DataChunk(s, 0x4002, Bytes{1, 2}); // a G-buffer id of two bytes
    s.EndChunk();
    CountChunk(s, 2);
    ASSERT_TRUE(s.Good());
    MapPtr m = Loaded(s.Bytes(), IO_ERROR);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Keys().count, 4);
}

TEST_F(TexmapChunks, AnErrorSavingTheBaseDataLeavesTheHeaderOpen)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    FailingSave s;
    EXPECT_EQ(m->Save(&s), IO_ERROR);
    ASSERT_EQ(s.open.size(), 1u);
    EXPECT_EQ(s.open[0], MTL_HDR_CHUNK);
    for (uint16_t id : s.begun)
        EXPECT_TRUE(id == MTL_HDR_CHUNK || (id & 0xFF00) == 0x4000) << std::hex << id;
}

} // namespace
