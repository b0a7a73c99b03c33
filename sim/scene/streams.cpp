/*
 * Writes and reads a nested chunk stream in memory. On the saving side a chunk's header goes out
 * with a zero length that is filled in when the chunk ends, so chunks end in the reverse order of
 * their beginning. On the loading side a stack of frames, whose bottom one spans the whole stream,
 * keeps separate places for the next sub-chunk and the next read. ParseChunks drives that loader
 * recursively to build a tree of chunks.
 */
#include "sim/scene/streams.h"

#include <cstdio>
#include <cstring>
#include <utility>

ISave::~ISave() {}
ILoad::~ILoad() {}

namespace sim::scene {

namespace {

void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<uint8_t>(v >> (8 * k));
}

uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before its shift: a top byte of 0x80, which a container's length word
    // can have, would otherwise land in the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

// ---------------------------------------------------------------- MemorySave

MemorySave::MemorySave() : good(true) {}
MemorySave::~MemorySave() {}

void MemorySave::BeginChunk(uint16_t id)
{
    if (!open.empty()) {
        Open& parent = open.back();
        if (parent.hasData)
            good = false;
        parent.hasChildren = true;
    }
    // bytes.size() is still the offset of this header here, so the push has to come before the
    // insert.
    open.push_back(Open{bytes.size(), false, false});
    uint8_t header[CHUNK_HEADER_SIZE] = {};
    PutU16(header, id);
    bytes.insert(bytes.end(), header, header + CHUNK_HEADER_SIZE);
}

int MemorySave::EndChunk()
{
    if (open.empty()) {
        good = false;
        return IO_ERROR;
    }
    Open chunk = open.back();
    open.pop_back();
    // start is the header's offset, so the length takes in the header and all that was appended
    // since, closed sub-chunks too: 6 + 4 data bytes give 10, and a chunk around that one gives
    // 16.
    size_t length = bytes.size() - chunk.start;
    // Bit 31 of the word is the container mark, so a length reaching it can't be stored.
    if (length >= CHUNK_CONTAINER_BIT) {
        good = false;
        return IO_ERROR;
    }
    uint32_t word = static_cast<uint32_t>(length);
    // A chunk ended with nothing in it gets no mark and reads back as an empty data chunk.
    if (chunk.hasChildren)
        word |= CHUNK_CONTAINER_BIT;
    PutU32(&bytes[chunk.start + 2], word);
    return IO_OK;
}

IOResult MemorySave::Write(const void* buf, uint32_t nbytes, uint32_t* nwrit)
{
    if (nwrit)
        *nwrit = 0;
    // Sub-chunks shut out later data, even a write of zero bytes; a null buf passes only when
    // nbytes is 0.
    if (open.empty() || open.back().hasChildren || (nbytes > 0 && buf == nullptr)) {
        good = false;
        return IO_ERROR;
    }
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    bytes.insert(bytes.end(), p, p + nbytes);
    if (nbytes > 0)
        open.back().hasData = true;
    if (nwrit)
        *nwrit = nbytes;
    return IO_OK;
}

// ---------------------------------------------------------------- MemoryLoad

MemoryLoad::MemoryLoad(std::vector<uint8_t> data) : bytes(std::move(data))
{
    // The bottom frame is a container, so top-level chunks open just as sub-chunks do; CloseChunk
    // never pops it.
    frames.push_back(Frame{0, true, 0, bytes.size(), 0, bytes.size(), false});
}

MemoryLoad::MemoryLoad(const uint8_t* data, size_t size)
    : MemoryLoad(size > 0 ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>())
{
}

MemoryLoad::~MemoryLoad() {}

IOResult MemoryLoad::OpenChunk()
{
    Frame& level = frames.back();
    if (!level.container)
        return IO_END;
    if (level.broken)
        return IO_ERROR;
    size_t pos = level.nextChild;
    if (pos == level.end)
        return IO_END;
    if (level.end - pos < CHUNK_HEADER_SIZE) {
        level.broken = true;
        lastChunk = "a chunk header cut short at byte " + std::to_string(pos);
        lastRead.clear();
        return IO_ERROR;
    }
    uint16_t id = GetU16(&bytes[pos]);
    uint32_t word = GetU32(&bytes[pos + 2]);
    size_t length = word & ~CHUNK_CONTAINER_BIT;
    // The room left is found by subtraction, so a huge length can't wrap a sum past the check.
    if (length < CHUNK_HEADER_SIZE || length > level.end - pos) {
        level.broken = true;
        lastChunk = "a chunk header at byte " + std::to_string(pos) + " with the length " +
                    std::to_string(length);
        lastRead.clear();
        return IO_ERROR;
    }
    char name[64];
    std::snprintf(name, sizeof name, "chunk 0x%04X of %zu bytes", id, length - CHUNK_HEADER_SIZE);
    lastChunk = name;
    lastRead.clear();
    lastFrame = frames.size();
    // The parent moves on before the child is read, so closing the child early skips its rest.
    level.nextChild = pos + length;
    size_t content = pos + CHUNK_HEADER_SIZE;
    // Pushing may move the frames: `level` is not used after this.
    frames.push_back(Frame{id, (word & CHUNK_CONTAINER_BIT) != 0, content, pos + length, content,
                           content, false});
    return IO_OK;
}

uint16_t MemoryLoad::CurChunkID()
{
    return frames.size() > 1 ? frames.back().id : 0;
}

uint32_t MemoryLoad::CurChunkLength()
{
    if (frames.size() < 2)
        return 0;
    const Frame& f = frames.back();
    return static_cast<uint32_t>(f.end - f.contentStart);
}

bool MemoryLoad::CurChunkIsContainer() const
{
    return frames.size() > 1 && frames.back().container;
}

IOResult MemoryLoad::Read(void* buf, uint32_t nbytes, uint32_t* nread)
{
    if (nread)
        *nread = 0;
    if (frames.size() < 2 || (nbytes > 0 && buf == nullptr))
        return IO_ERROR;
    Frame& f = frames.back();
    size_t avail = f.end - f.readPos;
    // A short read still copies what is left: 4 bytes asked with 3 left gives 3 and IO_ERROR.
    size_t count = nbytes < avail ? nbytes : avail;
    if (count > 0)
        std::memcpy(buf, &bytes[f.readPos], count);
    // Enough of the chunk read last to show what was refused.
    if (frames.size() - 1 == lastFrame)
        for (size_t i = 0; i < count && lastRead.size() < 16; ++i)
            lastRead.push_back(bytes[f.readPos + i]);
    f.readPos += count;
    if (nread)
        *nread = static_cast<uint32_t>(count);
    return count == nbytes ? IO_OK : IO_ERROR;
}

IOResult MemoryLoad::CloseChunk()
{
    if (frames.size() < 2)
        return IO_ERROR;
    // Read needs at least two frames, so the index it compares is never 0 and can't match this.
    if (frames.size() - 1 == lastFrame)
        lastFrame = 0;
    frames.pop_back();
    return IO_OK;
}

std::string MemoryLoad::LastChunk() const
{
    if (lastRead.empty())
        return lastChunk;
    std::string s = lastChunk + ", read:";
    for (uint8_t b : lastRead) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        s += hex;
    }
    return s;
}

// ---------------------------------------------------------------- ParseChunks

namespace {

// Reads the chunks at the loader's current level into `out`; false on a
// malformed header anywhere below.
bool ParseLevel(MemoryLoad& in, std::vector<Chunk>& out)
{
    IOResult r;
    while ((r = in.OpenChunk()) == IO_OK) {
        Chunk c;
        c.id = in.CurChunkID();
        c.container = in.CurChunkIsContainer();
        bool ok = true;
        if (c.container) {
            ok = ParseLevel(in, c.children);
        } else {
            c.data.resize(in.CurChunkLength());
            uint32_t got = 0;
            in.Read(c.data.data(), static_cast<uint32_t>(c.data.size()), &got);
        }
        // Closed and stored even when ok is false, so the chunks read before the fault stay in the
        // tree.
        in.CloseChunk();
        out.push_back(std::move(c));
        if (!ok)
            return false;
    }
    return r == IO_END;
}

} // namespace

std::vector<Chunk> ParseChunks(const std::vector<uint8_t>& bytes, bool* ok)
{
    MemoryLoad in(bytes);
    std::vector<Chunk> chunks;
    bool good = ParseLevel(in, chunks);
    if (ok)
        *ok = good;
    return chunks;
}

} // namespace sim::scene
