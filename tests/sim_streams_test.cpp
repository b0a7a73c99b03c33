// The stand-in host's chunk streams: the byte framing, round trips through
// MemorySave and MemoryLoad, and MemoryLoad on damaged bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/scene/streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

void WriteChunk(sim::scene::MemorySave& s, uint16_t id, const Bytes& data)
{
    s.BeginChunk(id);
    uint32_t n = 99;
    EXPECT_EQ(s.Write(data.data(), static_cast<uint32_t>(data.size()), &n), IO_OK);
    EXPECT_EQ(n, data.size());
    EXPECT_EQ(s.EndChunk(), IO_OK);
}

// Reads every chunk below the loader's current level the way an object's
// Load does, into the same shape ParseChunks gives; answers how the level
// ended (IO_END or IO_ERROR).
IOResult Walk(sim::scene::MemoryLoad& in, std::vector<sim::scene::Chunk>& out)
{
    IOResult r;
    while ((r = in.OpenChunk()) == IO_OK) {
        sim::scene::Chunk c;
        c.id = in.CurChunkID();
        c.container = in.CurChunkIsContainer();
        IOResult inner = IO_END;
        if (c.container) {
            inner = Walk(in, c.children);
        } else {
            // Read in small pieces up to and past the end: never beyond it.
            uint8_t piece[5];
            uint32_t got;
            do {
                std::memset(piece, 0xEE, sizeof piece);
                in.Read(piece, sizeof piece, &got);
                EXPECT_LE(got, sizeof piece);
                c.data.insert(c.data.end(), piece, piece + got);
            } while (got == sizeof piece);
            EXPECT_EQ(c.data.size(), in.CurChunkLength());
        }
        EXPECT_EQ(in.CloseChunk(), IO_OK);
        out.push_back(c);
        if (inner == IO_ERROR)
            return IO_ERROR;
    }
    return r;
}

void ExpectSame(const std::vector<sim::scene::Chunk>& a, const std::vector<sim::scene::Chunk>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id, b[i].id) << i;
        EXPECT_EQ(a[i].container, b[i].container) << i;
        EXPECT_EQ(a[i].data, b[i].data) << i;
        ExpectSame(a[i].children, b[i].children);
    }
}

// A stream with nesting three deep, an empty chunk, a container holding an
// empty chunk, and data of several lengths.
Bytes SampleStream()
{
    sim::scene::MemorySave s;
    s.BeginChunk(0x4000);
    WriteChunk(s, 0x0001, {1, 2, 3});
    s.BeginChunk(0x0002);
    WriteChunk(s, 0x0003, {});
    WriteChunk(s, 0xFFFF, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xAB});
    s.EndChunk();
    s.EndChunk();
    WriteChunk(s, 0x5001, {4, 0, 0, 0});
    WriteChunk(s, 0x5004, {});
    EXPECT_TRUE(s.Good());
    EXPECT_EQ(s.OpenDepth(), 0);
    return s.Bytes();
}

TEST(SimStreams, FramingIsIdLengthWithContainerBitThenData)
{
    sim::scene::MemorySave s;
    s.BeginChunk(0x4000);
    WriteChunk(s, 0x5001, {4, 0, 0, 0});
    s.EndChunk();
    WriteChunk(s, 0x5004, {});
    const Bytes expected = {
        0x00, 0x40, 0x10, 0x00, 0x00, 0x80,             // 0x4000, 16 bytes, holds sub-chunks
        0x01, 0x50, 0x0A, 0x00, 0x00, 0x00, 4, 0, 0, 0, // 0x5001, 10 bytes
        0x04, 0x50, 0x06, 0x00, 0x00, 0x00,             // 0x5004, empty
    };
    EXPECT_TRUE(s.Good());
    EXPECT_EQ(s.Bytes(), expected);
}

TEST(SimStreams, NestedAndEmptyChunksRoundTrip)
{
    const Bytes bytes = SampleStream();
    bool ok = false;
    std::vector<sim::scene::Chunk> parsed = sim::scene::ParseChunks(bytes, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].id, 0x4000);
    EXPECT_TRUE(parsed[0].container);
    ASSERT_EQ(parsed[0].children.size(), 2u);
    EXPECT_EQ(parsed[0].children[0].data, (Bytes{1, 2, 3}));
    const sim::scene::Chunk& deep = parsed[0].children[1];
    EXPECT_EQ(deep.id, 0x0002);
    ASSERT_EQ(deep.children.size(), 2u);
    EXPECT_EQ(deep.children[0].id, 0x0003);
    EXPECT_FALSE(deep.children[0].container);
    EXPECT_TRUE(deep.children[0].data.empty());
    EXPECT_EQ(deep.children[1].id, 0xFFFF);
    EXPECT_EQ(deep.children[1].data.size(), 11u);
    EXPECT_EQ(parsed[1].data, (Bytes{4, 0, 0, 0}));
    EXPECT_EQ(parsed[2].id, 0x5004);
    EXPECT_TRUE(parsed[2].data.empty());

    // The loader a Load sees gives the same tree, read piece by piece.
    sim::scene::MemoryLoad in(bytes);
    std::vector<sim::scene::Chunk> walked;
    EXPECT_EQ(Walk(in, walked), IO_END);
    ExpectSame(walked, parsed);
    EXPECT_EQ(in.OpenChunk(), IO_END); // stays at the end
}

TEST(SimStreams, ManyChunksRoundTrip)
{
    sim::scene::MemorySave s;
    std::vector<sim::scene::Chunk> written;
    for (int i = 0; i < 2000; ++i) {
        sim::scene::Chunk c;
        c.id = static_cast<uint16_t>(i * 37);
        for (int k = 0; k < i % 23; ++k)
            c.data.push_back(static_cast<uint8_t>(i + k));
        WriteChunk(s, c.id, c.data);
        written.push_back(c);
    }
    bool ok = false;
    std::vector<sim::scene::Chunk> parsed = sim::scene::ParseChunks(s.Bytes(), &ok);
    EXPECT_TRUE(ok);
    ExpectSame(parsed, written);
}

TEST(SimStreams, ReadStopsAtTheChunkAndCloseSkipsTheRest)
{
    sim::scene::MemorySave s;
    WriteChunk(s, 7, {10, 11, 12, 13});
    WriteChunk(s, 8, {20, 21});
    sim::scene::MemoryLoad in(s.Bytes());

    uint8_t buf[8];
    uint32_t got = 99;
    EXPECT_EQ(in.CurChunkID(), 0);
    EXPECT_EQ(in.Read(buf, 1, &got), IO_ERROR); // no chunk open
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(in.CloseChunk(), IO_ERROR);

    ASSERT_EQ(in.OpenChunk(), IO_OK);
    EXPECT_EQ(in.CurChunkID(), 7);
    EXPECT_EQ(in.CurChunkLength(), 4u);
    EXPECT_EQ(in.OpenChunk(), IO_END); // a data chunk has no sub-chunks
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(in.Read(buf, 3, &got), IO_OK);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(in.Read(buf + 3, 5, &got), IO_ERROR); // short: one byte left
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(Bytes(buf, buf + 8), (Bytes{10, 11, 12, 13, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(in.CloseChunk(), IO_OK);

    ASSERT_EQ(in.OpenChunk(), IO_OK);
    EXPECT_EQ(in.CurChunkID(), 8);
    EXPECT_EQ(in.CloseChunk(), IO_OK); // unread: skipped
    EXPECT_EQ(in.OpenChunk(), IO_END);
}

TEST(SimStreams, MalformedHeadersEndTheLevelWithError)
{
    const Bytes good = {0x01, 0x00, 0x07, 0x00, 0x00, 0x00, 0x55}; // chunk 1 with one byte
    struct Case {
        const char* what;
        Bytes tail;
    };
    const Case cases[] = {
        {"header cut short", {0x02, 0x00, 0x06, 0x00, 0x00}},
        {"length below the header", {0x02, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {"length zero", {0x02, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"length beyond the stream", {0x02, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01}},
        {"container length beyond the stream", {0x02, 0x00, 0x0D, 0x00, 0x00, 0x80}},
        {"length at the top of 31 bits", {0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        // Appended byte by byte: GCC 12 misreads a range insert here as an
        // out-of-bounds copy (-Warray-bounds).
        Bytes bytes = good;
        for (uint8_t b : c.tail)
            bytes.push_back(b);
        sim::scene::MemoryLoad in(bytes);
        ASSERT_EQ(in.OpenChunk(), IO_OK) << c.what;
        EXPECT_EQ(in.CurChunkID(), 1) << c.what;
        EXPECT_EQ(in.CloseChunk(), IO_OK) << c.what;
        EXPECT_EQ(in.OpenChunk(), IO_ERROR) << c.what;
        EXPECT_EQ(in.CurChunkID(), 0) << c.what;
        EXPECT_EQ(in.OpenChunk(), IO_ERROR) << c.what; // the level stays ended
        bool ok = true;
        EXPECT_EQ(sim::scene::ParseChunks(bytes, &ok).size(), 1u) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }

    // A sub-chunk reaching past its container ends the container's level only.
    const Bytes nested = {
        0x0A, 0x00, 0x0F, 0x00, 0x00, 0x80,                   // container, 15 bytes
        0x0B, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, // sub-chunk claims 10
        0x0C, 0x00, 0x06, 0x00, 0x00, 0x00,                   // next top-level chunk
    };
    sim::scene::MemoryLoad in(nested);
    ASSERT_EQ(in.OpenChunk(), IO_OK);
    EXPECT_EQ(in.OpenChunk(), IO_ERROR);
    EXPECT_EQ(in.CloseChunk(), IO_OK);
    ASSERT_EQ(in.OpenChunk(), IO_OK);
    EXPECT_EQ(in.CurChunkID(), 0x0C);
}

// Under the sanitizers these reach any read outside the loader's buffer:
// every cut of a valid stream and every single-byte change of it.
TEST(SimStreams, DamagedBytesAreReadSafely)
{
    const Bytes bytes = SampleStream();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        sim::scene::MemoryLoad in(part.data(), part.size());
        std::vector<sim::scene::Chunk> walked;
        IOResult end = Walk(in, walked);
        // Only a cut right after a whole top-level chunk reads cleanly: the
        // container ends at byte 44, chunk 0x5001 at 54.
        bool boundary = cut == 0 || cut == 44 || cut == 54;
        EXPECT_EQ(end, boundary ? IO_END : IO_ERROR) << cut;
        bool ok = !boundary;
        sim::scene::ParseChunks(part, &ok);
        EXPECT_EQ(ok, boundary) << cut;
    }
    for (size_t at = 0; at < bytes.size(); ++at)
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x80), uint8_t(bytes[at] ^ 0x01)}) {
            Bytes garbled = bytes;
            garbled[at] = value;
            sim::scene::MemoryLoad in(garbled);
            std::vector<sim::scene::Chunk> walked;
            IOResult end = Walk(in, walked);
            EXPECT_TRUE(end == IO_END || end == IO_ERROR) << at;
        }
}

TEST(SimStreams, MisusedSaveStreamIsBad)
{
    uint32_t n = 99;
    uint8_t b = 1;
    {
        sim::scene::MemorySave s;
        EXPECT_EQ(s.Write(&b, 1, &n), IO_ERROR); // outside any chunk
        EXPECT_EQ(n, 0u);
        EXPECT_FALSE(s.Good());
        EXPECT_TRUE(s.Bytes().empty());
    }
    {
        sim::scene::MemorySave s;
        EXPECT_EQ(s.EndChunk(), IO_ERROR);
        EXPECT_FALSE(s.Good());
    }
    {
        sim::scene::MemorySave s; // data, then a sub-chunk in the same chunk
        s.BeginChunk(1);
        s.Write(&b, 1, &n);
        s.BeginChunk(2);
        EXPECT_FALSE(s.Good());
    }
    {
        sim::scene::MemorySave s; // a sub-chunk, then data in the same chunk
        s.BeginChunk(1);
        WriteChunk(s, 2, {});
        EXPECT_EQ(s.Write(&b, 1, &n), IO_ERROR);
        EXPECT_FALSE(s.Good());
    }
    {
        sim::scene::MemorySave s; // left open
        s.BeginChunk(1);
        EXPECT_TRUE(s.Good());
        EXPECT_EQ(s.OpenDepth(), 1);
    }
}

} // namespace
