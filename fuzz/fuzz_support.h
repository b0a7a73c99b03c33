#pragma once
// What the fuzz targets of the plug-in share: the plug-in
// opened once as the host opens it, and maps made by its class descriptor.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "gradient/keytable.h"
#include "host/paramblock.h"
#include "host/references.h"
#include "sim/scene/plugin_loader.h"
#include "texmap/gradientmap.h"

class FuzzedDataProvider;

namespace sombril::fuzz {

// Opens tov_sombril.dlt beside the executable (argv0), once; aborts with the
// loader's message when it cannot. Call from LLVMFuzzerInitialize.
void OpenPlugin(const char* argv0);
sim::scene::PluginLibrary& Plugin();

// A folder of this process for the files that its inputs name, made on the
// first call (under /tmp, named after `target`) and removed at exit; each
// input removes the files it made, so that the folder is empty by then.
const std::string& ScratchFolder(const char* target);

// A new map from the library's descriptor, as the host makes one for a scene
// being opened (loading) or for the user; deleted through DeleteThis.
GradientMap* NewMap(bool loading);

// Gives the map a key table's count and keys as a scene does (its chunks,
// which the map loads); the count must be one the table holds.
void GiveKeys(GradientMap* map, const KeyTable& keys);

// The map's reset flag, as it saves it.
int32_t ResetFlagOf(GradientMap* map);

// The map's parameter block, as the host reaches it.
IParamBlock* BlockOf(GradientMap* map);

inline bool SameTable(const KeyTable& a, const KeyTable& b)
{
    return std::memcmp(&a, &b, sizeof(KeyTable)) == 0;
}

inline uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// All four channels bit for bit.
inline bool SameColour(const AColor& a, const AColor& b)
{
    return Bits(a.r) == Bits(b.r) && Bits(a.g) == Bits(b.g) && Bits(a.b) == Bits(b.b) &&
           Bits(a.a) == Bits(b.a);
}

// Keys 1..keys.count from the input, each its position, red, green and blue:
// tame, positions in 0-301 and channels in 0-255 as the editor makes them;
// otherwise any words.
void ConsumeKeys(FuzzedDataProvider& in, KeyTable& keys, bool tame);

// Asks a map everything the renderer and the viewport ask (Update, colour,
// mono and bump samples at points inside and outside the unit square, the
// viewport texture at 8 x 8) and checks what must hold for any table: an
// index that matches the keys, mono
// values within 0-1, transparent black and 0 from an empty table, an 8 x 8
// texture that is released again. Then drops the bitmap records.
void SampleMap(GradientMap* map);

// A key table in which every word differs from every other, so that any
// stray write shows. count is set by the caller.
KeyTable PatternTable(uint32_t seed);

} // namespace sombril::fuzz
