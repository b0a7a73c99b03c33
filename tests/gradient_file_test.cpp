/*
 * Pins down the binary form of a gradient table and the promises of its loader and saver.
 * Hand-made byte strings go in through ParseGradientBytes or through a file and ReadGradientFile,
 * and tables go out through EncodeGradient or WriteGradientFile to be compared byte for byte with
 * what is expected. Tables are compared as raw memory, so a refused load must leave no byte
 * changed and a good one may touch only what it loads. Saves are judged by the folder as well:
 * after success or refusal it must hold no stray file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gradient/gradientfile.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// A little-endian int32 key count, then four int32 words per key: position, r, g, b. Here that is
// 4 + 4 * 16 = 68 bytes. The second key, for instance, reads 0x5F, 0xB4, 0, 0xD2: position 95,
// colour 180, 0, 210.
const Bytes kDefaultFile = {
    0x04, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00,
    0x5F, 0x00, 0x00, 0x00, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD2, 0x00, 0x00, 0x00,
    0xC8, 0x00, 0x00, 0x00, 0xE6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x2C, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

bool SameBytes(const KeyTable& a, const KeyTable& b)
{
    // Covers the whole struct, including slots beyond the count and any padding, so both tables
    // must come from a known fill or a copy; otherwise indeterminate bytes could differ.
    return std::memcmp(&a, &b, sizeof(KeyTable)) == 0;
}

// Every byte set, so that anything a load should leave alone is visible.
KeyTable Filled(unsigned char fill)
{
    KeyTable t;
    std::memset(&t, fill, sizeof t);
    return t;
}

KeyTable Default()
{
    // Zeroed first, so that bytes ResetKeys does not write are the same in each table made here
    // and SameBytes can compare two of them.
    KeyTable t = Filled(0);
    t.ResetKeys();
    return t;
}

Bytes Word(int32_t v)
{
    // Shifting the unsigned value keeps negative numbers well defined: -1 becomes FF FF FF FF, and
    // 500 becomes F4 01 00 00.
    const uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
            static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A fresh folder per test, removed afterwards.
class GradientFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    static void Put(const std::string& path, const Bytes& bytes)
    {
        // Opening this way truncates, so a test may put a shorter file over a longer one at the
        // same path. Binary mode keeps newline bytes untranslated.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static Bytes Get(const std::string& path)
    {
        // A file that cannot be opened comes back as no bytes, which fails the comparison in the
        // test instead of throwing.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const sombril_test::TempDir scratch;
    // Initialised from scratch, so it must stay declared after it.
    const fs::path dir = scratch.Path();
    char err[512] = "";
};

TEST_F(GradientFile, DefaultTableIsSixtyEightBytes)
{
    unsigned char out[GRADIENT_FILE_MAX_SIZE];
    const size_t size = EncodeGradient(Default(), out, sizeof out);
    EXPECT_EQ(Bytes(out, out + size), kDefaultFile);

    const std::string path = Path("default.TG");
    ASSERT_TRUE(WriteGradientFile(path.c_str(), Default(), err, sizeof err)) << err;
    EXPECT_EQ(Get(path), kDefaultFile);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"default.TG"});
}

TEST_F(GradientFile, EncodeRefusesBadCountOrShortBuffer)
{
    unsigned char out[GRADIENT_FILE_MAX_SIZE];
    // One byte less than the 68 the default table needs. A return of 0 means refused, which no
    // valid table can give, since even an empty one takes 4 bytes.
    EXPECT_EQ(EncodeGradient(Default(), out, 67), 0u);
    KeyTable t = Default();
    for (int32_t count : {-1, GRADIENT_MAX_KEYS + 1}) {
        t.count = count;
        EXPECT_EQ(EncodeGradient(t, out, sizeof out), 0u) << count;
    }
}

TEST_F(GradientFile, RoundTripKeepsKeysAsTheyAre)
{
    // Out of order, negative, beyond 0-255 and 0-300: stored unchecked.
    KeyTable saved = Default();
    saved.slots[2] = GradientKey{250, -1, 300, INT32_MIN};
    saved.slots[3] = GradientKey{-40, INT32_MAX, 0x12345678, 7};
    const std::string path = Path("odd.TG");
    ASSERT_TRUE(WriteGradientFile(path.c_str(), saved, err, sizeof err)) << err;

    // A non-zero fill, so that keys equal to the saved ones can only have come from the file.
    KeyTable loaded = Filled(0x33);
    ASSERT_TRUE(ReadGradientFile(path.c_str(), loaded, err, sizeof err)) << err;
    EXPECT_EQ(loaded.count, 4);
    EXPECT_EQ(std::memcmp(loaded.slots + 1, saved.slots + 1, 4 * sizeof(GradientKey)), 0);
}

TEST_F(GradientFile, LoadChangesOnlyCountAndTheLoadedKeys)
{
    KeyTable t = Filled(0x33);
    // Seven keys with key 6 selected and menu key 7, all beyond the four about to be loaded: the
    // load must not reset or clamp these fields on its own.
    t.count = 7;
    t.selected = 6;
    t.menuKey = 7;
    t.greyDisplay = 1;
    t.clipboard = GradientKey{CLIPBOARD_EMPTY, 1, 2, 3};
    KeyTable expected = t;
    expected.count = 4;
    for (int k = 1; k <= 4; ++k)
        expected.slots[k] = Default().slots[k];
    // Run on the expected table too, so whatever this call updates after a load is matched without
    // the test spelling it out.
    expected.KeysChanged();

    const std::string path = Path("default.TG");
    Put(path, kDefaultFile);
    ASSERT_TRUE(ReadGradientFile(path.c_str(), t, err, sizeof err)) << err;
    // Slots 5-7 keep their contents but are no longer keys.
    EXPECT_TRUE(SameBytes(t, expected));
}

TEST_F(GradientFile, LoadsEmptyAndFullTables)
{
    // Key k is stored as (k, -k, 3k, 0), so the last slot checked below must hold position 499 and
    // r -499; a load that stops early or is off by one slot shows there.
    Bytes full = Word(GRADIENT_MAX_KEYS);
    for (int32_t k = 1; k <= GRADIENT_MAX_KEYS; ++k)
        full = Cat({full, Word(k), Word(-k), Word(k * 3), Word(0)});
    ASSERT_EQ(full.size(), GRADIENT_FILE_MAX_SIZE);

    KeyTable t = Default();
    ASSERT_TRUE(ParseGradientBytes(full.data(), full.size(), t, "full.TG", err, sizeof err)) << err;
    EXPECT_EQ(t.count, GRADIENT_MAX_KEYS);
    EXPECT_EQ(t.slots[GRADIENT_MAX_KEYS].pos, GRADIENT_MAX_KEYS);
    EXPECT_EQ(t.slots[GRADIENT_MAX_KEYS].r, -GRADIENT_MAX_KEYS);

    const Bytes none = Word(0);
    // Only the count drops to 0; the four default keys stay behind in their slots, as the byte
    // comparison demands.
    KeyTable expected = Default();
    expected.count = 0;
    expected.KeysChanged();
    t = Default();
    ASSERT_TRUE(ParseGradientBytes(none.data(), none.size(), t, "none.TG", err, sizeof err)) << err;
    EXPECT_TRUE(SameBytes(t, expected));
}

TEST_F(GradientFile, TrailingBytesAreIgnored)
{
    // Also past the largest file a table can take.
    const Bytes tails[] = {Bytes(3, 0xEE), Bytes(10000, 0xEE)};
    // The second file is 68 + 10000 = 10068 bytes, against a largest table of 4 + 499 * 16 = 7988.
    for (const Bytes& tail : tails) {
        const std::string path = Path("tail.TG");
        Put(path, Cat({kDefaultFile, tail}));
        KeyTable t = Filled(0);
        ASSERT_TRUE(ReadGradientFile(path.c_str(), t, err, sizeof err)) << err;
        EXPECT_TRUE(SameBytes(t, Default()));
    }
}

TEST_F(GradientFile, BadContentsAreRefusedAndLeaveTheTable)
{
    struct Case {
        Bytes bytes;
        const char* message;
    };
    // The range of the count is judged before the length: Word(500) is also far too short for 500
    // keys, yet the message must name the count.
    const Case cases[] = {
        {Word(500), "key count 500 is outside 0-499"},
        {Word(-1), "key count -1 is outside 0-499"},
        {Word(INT32_MIN), "key count -2147483648 is outside 0-499"},
        {Bytes(kDefaultFile.begin(), kDefaultFile.end() - 1),
         "file ends after 67 bytes but its key count 4 needs 68"},
        {Word(4), "file ends after 4 bytes but its key count 4 needs 68"},
        {Bytes{0x04, 0x00}, "file ends after 2 bytes, inside its key count"},
        {Bytes{}, "file is empty; it has no key count"},
    };
    for (const Case& c : cases) {
        const std::string path = Path("bad.TG");
        Put(path, c.bytes);
        KeyTable t = Filled(0x77);
        const KeyTable before = t;
        EXPECT_FALSE(ReadGradientFile(path.c_str(), t, err, sizeof err)) << c.message;
        EXPECT_EQ(std::string(err), path + ": " + c.message);
        EXPECT_TRUE(SameBytes(t, before)) << c.message;
    }
}

TEST_F(GradientFile, UnreadableFilesAreRefusedAndLeaveTheTable)
{
    const std::string missing = Path("missing.TG");
    const std::string folder = Path("folder.TG");
    fs::create_directory(folder);
    for (const std::string& path : {missing, folder}) {
        KeyTable t = Filled(0x77);
        const KeyTable before = t;
        EXPECT_FALSE(ReadGradientFile(path.c_str(), t, err, sizeof err)) << path;
        // Searching backwards from index 0 can match only at the start, so this is a prefix test.
        // The reason after it is left open, as a missing file and a folder fail differently.
        EXPECT_EQ(std::string(err).rfind(path + ": cannot ", 0), 0u) << err;
        EXPECT_TRUE(SameBytes(t, before)) << path;
    }
}

TEST_F(GradientFile, MessagesFitTheBuffer)
{
    KeyTable t = Default();
    const Bytes bytes = Word(500);
    // Exactly "name.TG" and its terminator: seven characters and a zero. The x fill would expose a
    // missing terminator, and the call with a null buffer of size 0 must refuse without writing a
    // message.
    char small[8];
    std::memset(small, 'x', sizeof small);
    EXPECT_FALSE(ParseGradientBytes(bytes.data(), bytes.size(), t, "name.TG", small, sizeof small));
    EXPECT_STREQ(small, "name.TG");
    EXPECT_FALSE(ParseGradientBytes(bytes.data(), bytes.size(), t, "name.TG", nullptr, 0));
}

TEST_F(GradientFile, SaveReplacesAnExistingFile)
{
    const std::string path = Path("g.TG");
    // Longer than the 68 bytes saved over it, so leftover old bytes at the end would show.
    Put(path, Bytes(500, 0xAB));
    ASSERT_TRUE(WriteGradientFile(path.c_str(), Default(), err, sizeof err)) << err;
    EXPECT_EQ(Get(path), kDefaultFile);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"g.TG"});
}

TEST_F(GradientFile, FailedSavesLeaveNoTraces)
{
    // Into a folder that does not exist.
    const std::string lost = Path("no such folder/g.TG");
    EXPECT_FALSE(WriteGradientFile(lost.c_str(), Default(), err, sizeof err));
    // Save errors put "cannot write" before the path, while load errors start with the path. The
    // reason is the system's own text for the error.
    EXPECT_EQ(std::string(err), "cannot write " + lost + ": No such file or directory");
    EXPECT_TRUE(scratch.Names().empty());

    // Over a folder.
    const std::string folder = Path("folder.TG");
    fs::create_directory(folder);
    EXPECT_FALSE(WriteGradientFile(folder.c_str(), Default(), err, sizeof err));
    EXPECT_EQ(std::string(err), "cannot write " + folder + ": Is a directory");
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"folder.TG"});
    EXPECT_TRUE(fs::is_empty(folder));
}

// A name at the file system's length limit: the new file's own name beside
// it is short, so the save is no longer refused for want of room.
TEST_F(GradientFile, ANameAtTheLengthLimitIsSaved)
{
    // 252 + 3 = 255 characters; adding even one to form a temporary name would exceed a limit of
    // 255.
    const std::string name = std::string(252, 'g') + ".TG";
    const std::string path = Path(name);
    Put(path, kDefaultFile);
    KeyTable other = Default();
    // Two keys take 4 + 2 * 16 = 36 bytes, so the size alone tells the new file from the 68-byte
    // one it replaces.
    other.count = 2;
    ASSERT_TRUE(WriteGradientFile(path.c_str(), other, err, sizeof err)) << err;
    EXPECT_EQ(Get(path).size(), GradientFileSize(2));
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{name});
}

TEST_F(GradientFile, SaveRefusesATableWithABadCount)
{
    const std::string path = Path("g.TG");
    Put(path, kDefaultFile);
    for (int32_t count : {-1, GRADIENT_MAX_KEYS + 1}) {
        KeyTable t = Default();
        t.count = count;
        EXPECT_FALSE(WriteGradientFile(path.c_str(), t, err, sizeof err));
        EXPECT_EQ(std::string(err),
                  "cannot write " + path + ": key count " + std::to_string(count) +
                      " is outside 0-499");
    }
    // Checked after both refusals: a bad count must be caught before the existing file is replaced
    // or truncated.
    EXPECT_EQ(Get(path), kDefaultFile);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"g.TG"});
}

}  // namespace
