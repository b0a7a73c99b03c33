#pragma once
// The Sombril map as everything outside the plug-in sees it: a Texmap of the
// class below that the host reaches through its own calls (references, the
// parameter block, the queries, the scene chunks), plus one read of its key
// table. The tool, the benchmarks and the fuzz targets use this header and
// never the map's class itself (texmap/wiremap.h), which stays inside the
// plug-in.
#include <cstdint>

#include "gradient/keycodec.h"
#include "gradient/keytable.h"
#include "host/maxtypes.h"
#include "host/mtlbase.h"
#include "host/references.h"
#include "host/stream.h"

// The class the user sees, and its identifier's two words (the plug-in's
// GRADIENT_CLASS_ID, texmap/module.h).
const char* const GRADIENT_CLASS_NAME = "Sombril";
const uint32_t GRADIENT_CLASS_ID_A = 0x2623211c;
const uint32_t GRADIENT_CLASS_ID_B = 0x7f9a026b;

// References of the map; sub-anims are the same four.
const int REF_UVGEN = 0;
const int REF_PBLOCK = 1;
const int REF_SUBTEX = 2; // 2 and 3, sub-map slots 0 and 1
const int GRADIENT_NUM_REFS = 4;
const int GRADIENT_NUM_SUBTEX = 2;

// The map's chunks in the scene stream. Key i (1..count) is chunk
// KEY_CHUNK_BASE + i.
const uint16_t MTL_HDR_CHUNK = 0x4000;
const uint16_t KEYCOUNT_CHUNK = 0x5001;
const uint16_t RESETFLAG_CHUNK = 0x5004;
const uint16_t KEY_CHUNK_BASE = 0x5012;

// One chunk of `id` holding `word`.
inline void WriteWordChunk(ISave& out, uint16_t id, int32_t word)
{
    unsigned char bytes[KEY_WORD_BYTES];
    EncodeWord(bytes, word);
    uint32_t written = 0;
    out.BeginChunk(id);
    out.Write(bytes, sizeof bytes, &written);
    out.EndChunk();
}

// The chunk of key i (1..count).
inline void WriteKeyChunk(ISave& out, int32_t i, const GradientKey& key)
{
    unsigned char bytes[KEY_BYTES];
    EncodeKey(bytes, key);
    uint32_t written = 0;
    out.BeginChunk(static_cast<uint16_t>(KEY_CHUNK_BASE + i));
    out.Write(bytes, sizeof bytes, &written);
    out.EndChunk();
}

// The key table's chunks as the map saves them, the count and then keys 1
// to count (without the reset flag, which the map saves between them);
// given to the map's Load they are what a scene hands it.
inline void WriteKeyChunks(ISave& out, const KeyTable& keys)
{
    WriteWordChunk(out, KEYCOUNT_CHUNK, keys.count);
    for (int32_t i = 1; i <= keys.count; ++i)
        WriteKeyChunk(out, i, keys.slots[i]);
}

class GradientMap : public Texmap {
public:
    // The key table as the map holds it: the keys the map renders and the
    // editor's state (selection, clipboard, menu key, grey display), which
    // no host call shows. Read only: every change goes through a host path.
    virtual const KeyTable& Keys() = 0;

    // `object` as a Sombril map, or null when it is none (or null).
    static GradientMap* Of(Animatable* object)
    {
        if (!object || object->SuperClassID() != TEXMAP_CLASS_ID ||
            object->ClassID() != Class_ID(GRADIENT_CLASS_ID_A, GRADIENT_CLASS_ID_B))
            return nullptr;
        return static_cast<GradientMap*>(object);
    }

protected:
    GradientMap() = default;
    ~GradientMap() override = default;
};

// Hands the map `keys` (their count and keys 1 to count) as a scene hands
// the map its chunks, written and read with the host's stream classes Save
// and Load (the stand-in's MemorySave and MemoryLoad): what the map's own
// Load answers, IO_ERROR for a count the key table cannot hold. The table's
// editing state and the slots above the count stay as they were.
template <typename Save, typename Load>
IOResult LoadKeyChunks(GradientMap& map, const KeyTable& keys)
{
    Save out;
    WriteKeyChunks(out, keys);
    Load in(out.Bytes());
    return map.Load(&in);
}
