// The map's Load over arbitrary chunk streams, as the host hands a newly
// built map its chunks when a scene is opened. Whatever the stream:
// - the key count stays within 0-499, and the lookups' index matches the keys;
// - a stream the map refuses (Load answers non-zero) leaves the map as it
//   was: key table, reset flag, name and G-buffer id;
// - a stream it takes changes only count and the keys that a key chunk of
//   the stream names, never slot 0 or the editing state; the count and the
//   reset flag change only when the stream has their chunks;
// - what it took saves and loads again into a new map unchanged;
// - the map then answers every sample and builds its viewport texture, and
//   deleting it leaves no object behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sim/graph/refs.h"
#include "sim/scene/streams.h"

namespace {

// The ids of the chunks at the stream's top level, the level the map reads,
// up to the first malformed frame there.
std::vector<uint16_t> TopLevelIds(const uint8_t* data, size_t size)
{
    std::vector<uint16_t> ids;
    sim::scene::MemoryLoad in(data, size);
    while (in.OpenChunk() == IO_OK) {
        ids.push_back(in.CurChunkID());
        in.CloseChunk();
    }
    return ids;
}

bool HasChunk(const std::vector<uint16_t>& ids, uint16_t id)
{
    for (uint16_t i : ids)
        if (i == id)
            return true;
    return false;
}

bool SameKey(const GradientKey& a, const GradientKey& b)
{
    return a.pos == b.pos && a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv)
{
    sombril::fuzz::OpenPlugin((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = sim::graph::LiveReferenceMakers();
    GradientMap* map = sombril::fuzz::NewMap(true);
    // Every key's words distinct, so that any stray write shows: every slot
    // given as a scene gives keys, then the count of a newly built map, so
    // that the slots above it keep their pattern too.
    KeyTable pattern = sombril::fuzz::PatternTable(static_cast<uint32_t>(size));
    pattern.count = GRADIENT_MAX_KEYS;
    sombril::fuzz::GiveKeys(map, pattern);
    KeyTable four = map->Keys();
    four.count = 4;
    sombril::fuzz::GiveKeys(map, four);
    const KeyTable before = map->Keys();
    const int32_t resetBefore = sombril::fuzz::ResetFlagOf(map);
    const std::string nameBefore = map->name.data();
    const ULONG gbufBefore = map->gbufID;

    sim::scene::MemoryLoad in(data, size);
    const IOResult res = map->Load(&in);
    const KeyTable& keys = map->Keys();
    FUZZ_CHECK(keys.count >= 0 && keys.count <= GRADIENT_MAX_KEYS);
    FUZZ_CHECK(keys.IndexCurrent());

    if (res != IO_OK) {
        FUZZ_CHECK(sombril::fuzz::SameTable(keys, before));
        FUZZ_CHECK(sombril::fuzz::ResetFlagOf(map) == resetBefore);
        FUZZ_CHECK(nameBefore == map->name.data());
        FUZZ_CHECK(map->gbufID == gbufBefore);
    } else {
        const std::vector<uint16_t> chunks = TopLevelIds(data, size);
        FUZZ_CHECK(SameKey(keys.slots[0], before.slots[0]));
        FUZZ_CHECK(keys.selected == before.selected && keys.menuKey == before.menuKey &&
                   keys.greyDisplay == before.greyDisplay &&
                   SameKey(keys.clipboard, before.clipboard));
        for (int32_t i = 1; i < GRADIENT_SLOTS; ++i)
            if (!SameKey(keys.slots[i], before.slots[i]))
                FUZZ_CHECK(HasChunk(chunks, static_cast<uint16_t>(KEY_CHUNK_BASE + i)));
        if (!HasChunk(chunks, KEYCOUNT_CHUNK))
            FUZZ_CHECK(keys.count == before.count);
        if (!HasChunk(chunks, RESETFLAG_CHUNK))
            FUZZ_CHECK(sombril::fuzz::ResetFlagOf(map) == resetBefore);

        sim::scene::MemorySave out;
        FUZZ_CHECK(map->Save(&out) == IO_OK);
        FUZZ_CHECK(out.Good() && out.OpenDepth() == 0);
        GradientMap* again = sombril::fuzz::NewMap(true);
        sim::scene::MemoryLoad back(out.Bytes());
        FUZZ_CHECK(again->Load(&back) == IO_OK);
        FUZZ_CHECK(again->Keys().count == keys.count);
        for (int32_t i = 1; i <= keys.count; ++i)
            FUZZ_CHECK(SameKey(again->Keys().slots[i], keys.slots[i]));
        FUZZ_CHECK(sombril::fuzz::ResetFlagOf(again) == sombril::fuzz::ResetFlagOf(map));
        FUZZ_CHECK(std::string(again->name.data()) == map->name.data());
        FUZZ_CHECK(again->gbufID == map->gbufID);
        again->DeleteThis();
    }

    sombril::fuzz::SampleMap(map);
    map->DeleteThis();
    FUZZ_CHECK(sim::graph::LiveReferenceMakers() == live);
    return 0;
}
