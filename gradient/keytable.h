#pragma once
// The gradient model: colour keys, the key table every map holds, and the
// lookups that turn a gradient position into a colour.

#include <cstdint>
#include <type_traits>

#include "host/color.h"

// Key k lives in slot k; slot 0 holds no key, so 500 slots hold 499 keys.
constexpr int32_t GRADIENT_SLOTS = 500;
constexpr int32_t GRADIENT_MAX_KEYS = GRADIENT_SLOTS - 1;

// A clipboard whose pos is this value holds no key.
constexpr int32_t CLIPBOARD_EMPTY = 999;

// Position in editor pixels (0 the left end, 300 the right end) and an 8-bit
// RGB colour. The same four words, in this order, are a key in gradient files
// and scene chunks. Files may bring any values; nothing here assumes 0-255.
struct GradientKey {
    int32_t pos;
    int32_t r;
    int32_t g;
    int32_t b;
};

// Key positions are scaled to gradient positions by the 32-bit float nearest
// to 1/300 (bit pattern 0x3B5A740E), not by an exact 1/300: 300 * S is a
// little above 1, so position 1.0 still interpolates towards a key at 300.
constexpr float GRADIENT_POS_SCALE = 0x1.B4E81Cp-9f;
// Channels are scaled by the 32-bit float nearest to 1/255 (bit pattern
// 0x3B808081), a multiplication, not a division by 255.
constexpr float GRADIENT_CHANNEL_SCALE = 0x1.010102p-8f;
// A mono value is the mean of the three channels, each limited to 0-1, taken
// with the 32-bit float nearest to 1/3 (bit pattern 0x3EAAAAAB) in double.
constexpr float GRADIENT_MONO_SCALE = 0x1.555556p-2f;

// A key position on the 0-1 gradient scale, the product taken in double.
// Scaling by the positive S keeps the order of positions.
inline double ScaledPosition(int32_t pos)
{
    return static_cast<double>(pos) * static_cast<double>(GRADIENT_POS_SCALE);
}

// Whole positions that the index of a KeyIndex can cover: the keys'
// positions may spread over INDEX_SPAN - 3 (4097) of them.
constexpr int32_t INDEX_SPAN = 4100;

// What a lookup does on one segment of the gradient: the colour at d is
// from + (d - start) * slope in each channel, truncated toward zero and
// scaled. The key 1 and beyond-the-last-key colours are records with slopes
// of 0. Four lanes for SSE2, held in double as the arithmetic takes them
// (the slopes are the 32-bit ones, widened); the fourth, 255 with a slope of
// 0, gives the alpha of 1 (255 times the 32-bit 1/255 rounds to 1.0f). The
// fourth slope is not held: the lookup loads blue's alone, which leaves 0
// beside it. start is held twice, once for each lane of a pair.
struct LookupRecord {
    double slope[3];
    float low, high; // the clamped lookup's limits: 0 and 1, none beyond the last key
    double from[4];
    double start[2];
};

// The 32-bit 1/255 in four lanes, by which the lookups scale a record's cut
// channels; defined in keytable.cpp, out of the lookups' sight, so that the
// multiplication reads it from memory as it is, where a constant of their
// own would be loaded as one lane and spread. Hidden where the object
// format has visibility, so that position-independent code reads it at its
// own address, not through the global offset table.
#if defined(__ELF__)
alignas(16) extern const float theChannelScales[4] __attribute__((visibility("hidden")));
#else
alignas(16) extern const float theChannelScales[4];
#endif

// Which record KeyIndex::record holds for a segment: key 1's colour, the
// last key's (beyond it), and the segment into key t at t (2..count).
constexpr uint16_t RECORD_FIRST_KEY = 0;
constexpr uint16_t RECORD_BEYOND_LAST = 1;

// What the lookups read besides the keys, derived from count and keys
// 1..count by KeyTable::KeysChanged. Never saved: files, scenes and copies
// carry the keys and rebuild it.
//
// The lookups want the first key t in table order whose scaled position
// reaches a gradient position d. Call q the smallest whole position whose
// scaled position reaches d: a key reaches d exactly when its position
// reaches q, so t, and with it the whole colour, depends on q alone. While
// the positions lie within INDEX_SPAN - 3 of each other (every table the
// editor makes, and files up to that spread) there is one entry per q,
// built when the keys change, naming the record of q's segment, and a
// lookup is an estimate of q from d / S, a correction that is almost never
// needed, and the arithmetic of the record. Wider tables, and tables with a
// channel beyond +-2^23 (only a file makes them), whose interpolated values
// could need limiting to int32 before they are cut and would not scale
// exactly in float, have no entries; their lookups find t through the
// running maximum most[i] of the positions of keys 1..i, which never
// decreases and first reaches q at t, by halving.
//
// slope[t] holds the three 32-bit slopes (red, green, blue) from key t - 1
// to key t, each the integer difference of the channels over the
// difference of the scaled positions. A segment that does not rise (key
// t - 1 at or beyond key t) is never interpolated, and its slopes are 0.
struct KeyIndex {
    int32_t most[GRADIENT_SLOTS]; // most[i]: largest position of keys 1..i
    float slope[GRADIENT_SLOTS][3];
    // Entry j stands for q = base + j - 1, j = 0 .. entries - 1, entries 0
    // for a table without them. base is the lower of key 1's and the last
    // key's positions: at q <= base every d takes key 1's colour, so the
    // first two entries name it; the last entry stands for the top of the
    // running maximum plus one, where every d takes the last key's colour.
    // The estimate of an entry is taken in 4096ths of an entry, so that one
    // conversion gives the entry and tells whether d lies close enough above
    // a whole position's scaled value to need the comparison with it.
    int32_t base;
    int32_t entries;
    double estimateOffset; // (2 + 2^-12 - base) * 4096: d / S * 4096 + estimateOffset, cut
    double estimateTop;    // (entries - 1) * 4096 + 4095, the highest estimate
    double belowBase;      // base - 2: entry j's q - 1 is j + belowBase
    uint64_t keysHash; // of count and keys 1..count (KeyTable::KeysUnchanged)
    // 1 when every key's channels lie in 0-255: then no interpolated value
    // leaves 0-255 (a value stays below the next whole number beyond its
    // segment's channels), and the clamped lookup has nothing to limit.
    int32_t withinBytes;
    // entryRecords: entries, when there are at most GRADIENT_SLOTS of them
    // (every table the editor makes); then record[j] is entry j's record,
    // in entry order, and a lookup finds it from j alone, reading only the
    // records its positions reach. Else 0, and record holds one record per
    // segment (record[s] for RECORD_FIRST_KEY, RECORD_BEYOND_LAST and keys
    // 2..count), which the entries name.
    int32_t entryRecords;
    LookupRecord record[GRADIENT_SLOTS];
    // recordOffset[j]: where in record a record of entry j's segment lies,
    // in bytes (a uint16_t holds 500 records' offsets), in either layout.
    // Neighbouring entries of one segment name the same one (with a record
    // per entry, the first of their copies): entries whose offsets are the
    // same interpolate by one record.
    uint16_t recordOffset[INDEX_SPAN];
};

// The keys of one map plus its editing state. A plain record: a map
// zero-initialises it and then calls ResetKeys. Key indices passed to the
// operations name keys 1..count unless an operation says otherwise; count
// stays within 0..GRADIENT_MAX_KEYS.
//
// Whatever changes count or any field of keys 1..count (the operations
// below, a gradient file, a scene, a copy, a test) ends with KeysChanged(),
// which brings index up to date with the keys; debug builds check it at
// every lookup.
struct KeyTable {
    GradientKey slots[GRADIENT_SLOTS];
    int32_t count;
    int32_t selected;       // selected key, 0 for none
    GradientKey clipboard;  // clipboard.pos == CLIPBOARD_EMPTY: nothing copied
    int32_t menuKey;        // key the key menu acts on
    int32_t greyDisplay;    // 1 after a mono sample: the editor paints grey
    KeyIndex index;         // what the lookups read besides the keys

    // Rebuilds index from count and keys 1..count.
    void KeysChanged();
    // Whether index is what KeysChanged would make of the keys now: a check
    // for tests.
    bool IndexCurrent() const;
    // Whether the keys are those the index was built from, by a hash of
    // count and keys 1..count that KeysChanged keeps: the lookups' check in
    // debug builds, which costs no more than reading the keys.
    bool KeysUnchanged() const;

    // The default four-key gradient; nothing but count, keys 1-4 and the
    // index changes.
    void ResetKeys();

    // Inserts a key at x, in front of any key already at x, coloured from its
    // neighbours, and selects it. Returns its index, or 0 when the table
    // already holds GRADIENT_MAX_KEYS keys (then nothing changes).
    int32_t InsertKey(int32_t x);

    // Removes key n and clears the selection; refuses (false, nothing
    // changed) while fewer than 3 keys exist or when n names no key.
    bool DeleteKey(int32_t n);

    // Moves the selected key to x (at most 300), swapping it past at most one
    // neighbour on each side that it overtakes. Does nothing while selected
    // names no key.
    void DragSelected(int32_t x);

    void CopyKey(int32_t n);         // clipboard = key n
    void PasteKeyColour(int32_t n);  // key n takes the clipboard's colour

    // Packed colour: red in bits 0-7, green 8-15, blue 16-23, the low 8 bits
    // of each channel.
    uint32_t KeyColour(int32_t n) const;
    // Key n takes the packed colour; it becomes the selected key.
    void SetKeyColour(int32_t n, uint32_t colour);
};

// greyDisplay is written by every sample, which the host may take on several
// threads at once, and read by the editor's painting: both go through these,
// relaxed atomic accesses of the plain field (which orders nothing else).
inline int32_t GreyDisplay(const KeyTable& keys)
{
    return __atomic_load_n(&keys.greyDisplay, __ATOMIC_RELAXED);
}
inline void SetGreyDisplay(KeyTable& keys, int32_t grey)
{
    __atomic_store_n(&keys.greyDisplay, grey, __ATOMIC_RELAXED);
}

static_assert(std::is_standard_layout<KeyTable>::value &&
                  std::is_trivially_copyable<KeyTable>::value,
              "the key table is a plain record inside the map");

// The colour at gradient position d (nominally 0-1, any number accepted):
// the first key's colour at or below it, the last key's beyond it, linear in
// between with channels truncated toward zero. An empty table gives
// (0, 0, 0, 0); a NaN position gives the first key's colour. Reads keys
// 1..count and their index only; changes nothing. The cost does not depend
// on count or on the order of the keys for tables the editor makes, and
// grows with the logarithm of count for any other.
AColor GradientLookup(const KeyTable& keys, double d);

// The same for the viewport, except that interpolated colours (and the first
// key's colour) have each channel limited to 0-1. Beyond the last key the
// colour is not limited.
AColor GradientLookupClamped(const KeyTable& keys, double d);

// GradientLookup's colour with each channel, alpha included, times factor:
// widened to double, multiplied and rounded once to a float. An empty table
// gives (0, 0, 0, 0) whatever the factor.
AColor GradientLookupScaled(const KeyTable& keys, double d, float factor);

// The mono value of GradientLookup's colour at d: ((b + g) + r) in double,
// each channel first limited to 0-1 (anything not at least 0 becoming 0),
// times GRADIENT_MONO_SCALE and rounded once to a float. An empty table
// gives 0.
float GradientLookupMono(const KeyTable& keys, double d);

// GradientLookupClamped at d[0..n-1] into out[0..n-1]: a viewport row.
void GradientLookupClampedRow(const KeyTable& keys, const double* d, int n, AColor* out);
