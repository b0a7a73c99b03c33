#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gradient/keytable.h"

// Found by argument-dependent lookup, so in the key's own (global) namespace.
static bool operator==(const GradientKey& a, const GradientKey& b)
{
    return a.pos == b.pos && a.r == b.r && a.g == b.g && a.b == b.b;
}

static void PrintTo(const GradientKey& k, std::ostream* os)
{
    *os << "{" << k.pos << ", " << k.r << ", " << k.g << ", " << k.b << "}";
}

namespace {

bool SameBytes(const KeyTable& a, const KeyTable& b)
{
    return std::memcmp(&a, &b, sizeof(KeyTable)) == 0;
}

std::vector<GradientKey> Keys(const KeyTable& t)
{
    return std::vector<GradientKey>(t.slots + 1, t.slots + 1 + t.count);
}

// A table whose every byte is set, so that a stray write or a field that an
// operation should leave alone shows up.
KeyTable Filled()
{
    KeyTable t;
    std::memset(&t, 0x5A, sizeof t);
    return t;
}

KeyTable WithKeys(std::initializer_list<GradientKey> keys)
{
    KeyTable t = Filled();
    t.count = 0;
    for (const GradientKey& k : keys)
        t.slots[++t.count] = k;
    t.KeysChanged();
    t.selected = 0;
    return t;
}

KeyTable Default()
{
    KeyTable t = Filled();
    t.ResetKeys();
    t.selected = 0;
    return t;
}

const std::vector<GradientKey> kDefaultKeys = {
    {0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}};

TEST(KeyTable, ResetKeysChangesOnlyCountAndTheFourKeys)
{
    KeyTable t = Filled();
    t.count = 9;
    t.selected = 7;
    const KeyTable before = t;
    t.ResetKeys();

    EXPECT_EQ(Keys(t), kDefaultKeys);
    KeyTable expected = before;
    expected.count = 4;
    for (int k = 1; k <= 4; ++k)
        expected.slots[k] = kDefaultKeys[k - 1];
    expected.KeysChanged();
    // selected stays 7 and now names no key; slot 0 and slots 5-499 as before.
    EXPECT_TRUE(SameBytes(t, expected));
    EXPECT_EQ(t.selected, 7);
}

TEST(KeyTable, InsertIntoDefault)
{
    struct Case {
        int32_t x;
        int32_t index;
        std::vector<GradientKey> keys;
    };
    const Case cases[] = {
        // Slopes 180/95, 0/95, 10/95 over 0-95, truncated: 94.7 -> 94, 205.3 -> 205.
        {50, 2, {{0, 0, 0, 200}, {50, 94, 0, 205}, {95, 180, 0, 210},
                 {200, 230, 0, 0}, {300, 255, 255, 0}}},
        // 242.5 and 127.5 truncate, they do not round.
        {250, 4, {{0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0},
                  {250, 242, 127, 0}, {300, 255, 255, 0}}},
        // Onto an existing key: in front of it, with its colour.
        {95, 2, {{0, 0, 0, 200}, {95, 180, 0, 210}, {95, 180, 0, 210},
                 {200, 230, 0, 0}, {300, 255, 255, 0}}},
        // Onto the last key: interpolated with the slope 255/100 = 2.5499...
        // as a double, so green comes to 254.99999999999997 and truncates.
        {300, 4, {{0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0},
                  {300, 255, 254, 0}, {300, 255, 255, 0}}},
        // New first key: the former first key's colour.
        {0, 1, {{0, 0, 0, 200}, {0, 0, 0, 200}, {95, 180, 0, 210},
                {200, 230, 0, 0}, {300, 255, 255, 0}}},
        // Past the last key: appended with the last key's colour.
        {301, 5, {{0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0},
                  {300, 255, 255, 0}, {301, 255, 255, 0}}},
    };
    for (const Case& c : cases) {
        KeyTable t = Default();
        EXPECT_EQ(t.InsertKey(c.x), c.index) << c.x;
        EXPECT_EQ(t.selected, c.index) << c.x;
        EXPECT_EQ(Keys(t), c.keys) << c.x;
    }
}

TEST(KeyTable, InsertLeavesEverythingAboveTheNewCountAlone)
{
    KeyTable t = Default();
    const KeyTable before = t;
    t.InsertKey(50);
    KeyTable expected = before;
    expected.count = 5;
    expected.selected = 2;
    expected.slots[2] = GradientKey{50, 94, 0, 205};
    for (int k = 3; k <= 5; ++k)
        expected.slots[k] = before.slots[k - 1];
    expected.KeysChanged();
    EXPECT_TRUE(SameBytes(t, expected));
}

TEST(KeyTable, InsertIntoFullTableIsRefused)
{
    KeyTable t = Filled();
    t.count = 0;
    for (int32_t k = 1; k <= GRADIENT_MAX_KEYS; ++k)
        t.slots[++t.count] = GradientKey{k % 301, k, 0, 0};
    t.selected = 3;
    const KeyTable before = t;
    EXPECT_EQ(t.InsertKey(150), 0);
    EXPECT_TRUE(SameBytes(t, before));
}

TEST(KeyTable, InsertFillsTheLastSlot)
{
    KeyTable t = Filled();
    t.count = 0;
    for (int32_t k = 1; k < GRADIENT_MAX_KEYS; ++k)
        t.slots[++t.count] = GradientKey{0, 1, 2, 3};
    EXPECT_EQ(t.InsertKey(5), GRADIENT_MAX_KEYS);
    EXPECT_EQ(t.count, GRADIENT_MAX_KEYS);
    EXPECT_EQ(t.slots[GRADIENT_MAX_KEYS], (GradientKey{5, 1, 2, 3}));
}

TEST(KeyTable, InsertIntoEmptyTableMakesOneBlackKey)
{
    for (int32_t count : {0, -3}) {
        KeyTable t = Filled();
        t.count = count;
        EXPECT_EQ(t.InsertKey(120), 1) << count;
        EXPECT_EQ(t.count, 1);
        EXPECT_EQ(t.selected, 1);
        EXPECT_EQ(t.slots[1], (GradientKey{120, 0, 0, 0}));
    }
}

TEST(KeyTable, InsertInterpolatesExtremeChannelsWithoutOverflow)
{
    // The channel difference does not fit in int32; -0.5 truncates to 0.
    KeyTable t = WithKeys({{0, INT32_MIN, INT32_MAX, 7}, {2, INT32_MAX, INT32_MIN, 7}});
    EXPECT_EQ(t.InsertKey(1), 2);
    EXPECT_EQ(t.slots[2], (GradientKey{1, 0, 0, 7}));
}

TEST(KeyTable, DeleteRefusedBelowThreeKeys)
{
    KeyTable t = WithKeys({{0, 1, 2, 3}, {300, 4, 5, 6}});
    t.selected = 2;
    const KeyTable before = t;
    for (int32_t n : {1, 2})
        EXPECT_FALSE(t.DeleteKey(n));
    EXPECT_TRUE(SameBytes(t, before));
}

// A key menu opened over a larger table names a key that is gone: nothing
// changes, the last key stays, and nothing is written below slot 0.
TEST(KeyTable, DeleteOfNoKeyIsRefused)
{
    KeyTable t = Default();
    t.selected = 3;
    const KeyTable before = t;
    for (int32_t n : {5, 6, 499, 500, 0, -1, INT32_MIN}) {
        EXPECT_FALSE(t.DeleteKey(n)) << n;
        EXPECT_TRUE(SameBytes(t, before)) << n;
    }
}

TEST(KeyTable, DeleteShiftsKeysDownAndClearsSelection)
{
    struct Case {
        int32_t n;
        std::vector<GradientKey> keys;
    };
    const Case cases[] = {
        {4, {{0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}}},
        // The former key 2 becomes the first key at its own position.
        {1, {{95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}}},
        {2, {{0, 0, 0, 200}, {200, 230, 0, 0}, {300, 255, 255, 0}}},
    };
    for (const Case& c : cases) {
        KeyTable t = Default();
        t.selected = 3;
        const KeyTable before = t;
        EXPECT_TRUE(t.DeleteKey(c.n)) << c.n;
        EXPECT_EQ(Keys(t), c.keys) << c.n;
        EXPECT_EQ(t.selected, 0);
        // Slot 4 keeps its left-over copy; nothing above it moves.
        EXPECT_EQ(std::memcmp(t.slots + 4, before.slots + 4, sizeof(GradientKey) * 496), 0);
    }
}

TEST(KeyTable, DragSwapsAtMostOnceEachWayPerStep)
{
    KeyTable t = WithKeys({{100, 1, 1, 1}, {110, 2, 2, 2}, {120, 3, 3, 3}});
    t.selected = 1;

    // One step past two keys: one swap, the order is broken for now.
    t.DragSelected(200);
    EXPECT_EQ(t.selected, 2);
    EXPECT_EQ(Keys(t), (std::vector<GradientKey>{{110, 2, 2, 2}, {200, 1, 1, 1}, {120, 3, 3, 3}}));

    t.DragSelected(201);
    EXPECT_EQ(t.selected, 3);
    EXPECT_EQ(Keys(t), (std::vector<GradientKey>{{110, 2, 2, 2}, {120, 3, 3, 3}, {201, 1, 1, 1}}));

    // Back to the left past one key.
    t.DragSelected(115);
    EXPECT_EQ(t.selected, 2);
    EXPECT_EQ(Keys(t), (std::vector<GradientKey>{{110, 2, 2, 2}, {115, 1, 1, 1}, {120, 3, 3, 3}}));
}

TEST(KeyTable, DragCases)
{
    struct Case {
        const char* what;
        int32_t selected;
        int32_t x;
        int32_t selectedAfter;
        std::vector<GradientKey> keys;
    };
    const Case cases[] = {
        {"first key past its neighbour keeps its colour", 1, 120, 2,
         {{95, 180, 0, 210}, {120, 0, 0, 200}, {200, 230, 0, 0}, {300, 255, 255, 0}}},
        {"last key beyond 300 stops at 300", 4, 350, 4,
         {{0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}}},
        {"onto the right neighbour's position: no swap", 2, 200, 2,
         {{0, 0, 0, 200}, {200, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}}},
        {"onto the left neighbour's position: no swap", 3, 95, 3,
         {{0, 0, 0, 200}, {95, 180, 0, 210}, {95, 230, 0, 0}, {300, 255, 255, 0}}},
        {"first key leaves 0", 1, 40, 1,
         {{40, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}}},
        {"last key leaves 300 and passes its neighbour", 4, 150, 3,
         {{0, 0, 0, 200}, {95, 180, 0, 210}, {150, 255, 255, 0}, {200, 230, 0, 0}}},
    };
    for (const Case& c : cases) {
        KeyTable t = Default();
        t.selected = c.selected;
        t.DragSelected(c.x);
        EXPECT_EQ(t.selected, c.selectedAfter) << c.what;
        EXPECT_EQ(Keys(t), c.keys) << c.what;
    }
}

TEST(KeyTable, DragWithoutASelectedKeyChangesNothing)
{
    // 7 and 499 are left over from a larger table; 499 would have compared
    // against slot 500.
    for (int32_t selected : {0, -1, 5, 7, GRADIENT_MAX_KEYS}) {
        KeyTable t = Default();
        t.selected = selected;
        const KeyTable before = t;
        t.DragSelected(150);
        EXPECT_TRUE(SameBytes(t, before)) << selected;
    }
}

TEST(KeyTable, CopyAndPasteColour)
{
    KeyTable t = Default();
    t.clipboard = GradientKey{CLIPBOARD_EMPTY, 0, 0, 0};
    t.CopyKey(2);
    EXPECT_EQ(t.clipboard, (GradientKey{95, 180, 0, 210}));
    t.PasteKeyColour(4);
    EXPECT_EQ(t.slots[4], (GradientKey{300, 180, 0, 210}));
    EXPECT_EQ(t.selected, 0);
}

TEST(KeyTable, PackedColours)
{
    KeyTable t = WithKeys({{95, 180, 0, 210}, {0, 300, -1, 0x1FF}});
    EXPECT_EQ(t.KeyColour(1), 0x00D200B4u);
    // Only the low 8 bits of each channel.
    EXPECT_EQ(t.KeyColour(2), 0x00FFFF2Cu);

    // The top byte is ignored; the key becomes the selected one.
    t.SetKeyColour(1, 0xAB123456u);
    EXPECT_EQ(t.slots[1], (GradientKey{95, 0x56, 0x34, 0x12}));
    EXPECT_EQ(t.selected, 1);
}

}  // namespace
