#pragma once
// In-memory chunked scene streams of the stand-in host.
//
// Byte framing (ours). A stream is a sequence of chunks; each chunk is
//
//   offset 0  uint16  id, little-endian
//   offset 2  uint32  length of the whole chunk in bytes, header included,
//                     little-endian; bit 31 set when the chunk holds
//                     sub-chunks instead of data, bits 0-30 the length (>= 6)
//   offset 6  ...     data bytes, or the sub-chunks one after the other
//
// An empty chunk is its 6-byte header alone. A chunk holds either data or
// sub-chunks, never both; data outside any chunk is not representable.
//
// Example: chunk 0x5001 holding the 4 bytes 04 00 00 00 is
//   01 50  0A 00 00 00  04 00 00 00
// and chunk 0x4000 holding that chunk as its only sub-chunk is
//   00 40  10 00 00 80  01 50 0A 00 00 00 04 00 00 00
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/stream.h"

namespace sim::scene {

// Size of a chunk header and the bit of the length word that marks sub-chunks.
const uint32_t CHUNK_HEADER_SIZE = 6;
const uint32_t CHUNK_CONTAINER_BIT = 0x80000000u;

// Collects what an object saves. Misuse (data and sub-chunks in one chunk,
// data outside any chunk, EndChunk with none open, a chunk beyond the length
// field) makes the stream bad; Good() tells, and a bad stream's bytes are
// not a valid chunk stream.
class HOSTAPI MemorySave : public ISave {
public:
    MemorySave();
    ~MemorySave() override;

    void BeginChunk(uint16_t id) override;
    // IO_OK, or IO_ERROR when no chunk is open or the chunk grew too long.
    int EndChunk() override;
    // Appends to the innermost open chunk; IO_ERROR (nothing written) when
    // none is open or it already holds sub-chunks. nwrit may be null.
    IOResult Write(const void* buf, uint32_t nbytes, uint32_t* nwrit) override;

    bool Good() const { return good; }
    // Chunks begun and not yet ended.
    int OpenDepth() const { return static_cast<int>(open.size()); }
    const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
    struct Open {
        size_t start;
        bool hasData;
        bool hasChildren;
    };
    std::vector<uint8_t> bytes;
    std::vector<Open> open;
    bool good;
};

// Reads a chunk stream from a private copy of the bytes. Safe on any input:
// nothing is read outside the buffer, and reads stop at the open chunk's end.
class HOSTAPI MemoryLoad : public ILoad {
public:
    explicit MemoryLoad(std::vector<uint8_t> data);
    MemoryLoad(const uint8_t* data, size_t size);
    ~MemoryLoad() override;

    // Opens the next chunk at the current level: inside the open chunk when
    // one is open (its sub-chunks), else at the top. IO_END at the end of the
    // level and inside a data chunk; IO_ERROR on a malformed header (shorter
    // than 6 bytes, length below 6 or beyond the enclosing chunk), which ends
    // the level for good.
    IOResult OpenChunk() override;
    // Id of the open chunk, 0 when none is open.
    uint16_t CurChunkID() override;
    // Bytes after the open chunk's header, 0 when none is open.
    uint32_t CurChunkLength() override;
    // Whether the open chunk holds sub-chunks.
    bool CurChunkIsContainer() const;
    // Reads from the open chunk's contents, never beyond its end: a short
    // read answers IO_ERROR with nread telling how much came (nread may be
    // null). IO_ERROR without reading when no chunk is open.
    IOResult Read(void* buf, uint32_t nbytes, uint32_t* nread) override;
    // Closes the open chunk, skipping whatever of it was not read; the next
    // OpenChunk goes on after it. IO_ERROR when none is open.
    IOResult CloseChunk() override;

    // Chunks opened and not yet closed.
    int OpenDepth() const { return static_cast<int>(frames.size()) - 1; }

    // The chunk opened last and what was read of it, so that a reader's
    // refusal can be told by what it refused ("chunk 0x2000 of 4 bytes,
    // read: E8 03 00 00"); "" before any chunk. A malformed header is told
    // by where it lies.
    std::string LastChunk() const;

private:
    struct Frame {
        uint16_t id;
        bool container;
        size_t contentStart;
        size_t end;       // one past the chunk's last byte
        size_t nextChild; // where the next sub-chunk header starts
        size_t readPos;   // where the next Read starts
        bool broken;      // a malformed sub-chunk header was met
    };
    std::vector<uint8_t> bytes;
    std::vector<Frame> frames; // frames[0] is the whole stream
    std::string lastChunk;     // LastChunk() less what was read
    std::vector<uint8_t> lastRead; // the first bytes read of that chunk
    size_t lastFrame = 0;          // its place in frames, while it is open
};

// A parsed chunk, for tests that check what an object saved.
struct Chunk {
    uint16_t id = 0;
    bool container = false;
    std::vector<uint8_t> data;    // a data chunk's bytes
    std::vector<Chunk> children;  // a container's sub-chunks
};

// Parses a whole chunk stream. On malformed framing the chunks read before
// the fault are returned and *ok becomes false; otherwise *ok is true.
HOSTAPI std::vector<Chunk> ParseChunks(const std::vector<uint8_t>& bytes, bool* ok = nullptr);

} // namespace sim::scene
