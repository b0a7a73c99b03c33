#include "gradient/keytable.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "gradient/truncate.h"

namespace {

void SwapKeys(GradientKey& a, GradientKey& b)
{
    const GradientKey t = a;
    a = b;
    b = t;
}

// L.ch + (x - L.pos) * s with s = (R.ch - L.ch) / (R.pos - L.pos), all in
// double so that no int32 difference can overflow, truncated toward zero.
int32_t InterpolateChannel(int32_t lch, int32_t rch, int32_t lpos, int32_t rpos, int32_t x)
{
    const double s = (static_cast<double>(rch) - lch) / (static_cast<double>(rpos) - lpos);
    return TruncateToInt32(lch + (static_cast<double>(x) - lpos) * s);
}

int32_t NextMost(int32_t most, int32_t pos)
{
    return pos > most ? pos : most;
}

// Channel c (0 red, 1 green, 2 blue) of a key.
int32_t Channel(const GradientKey& key, int c)
{
    return c == 0 ? key.r : c == 1 ? key.g : key.b;
}

// The lookups' slope of channel c from key k0 to key k1: the integer
// difference over the span of the scaled positions, divided in double and
// rounded to a 32-bit float; 0 for a span that is not positive, which no
// lookup interpolates over.
float Slope(const GradientKey& k0, const GradientKey& k1, int c)
{
    const double from = ScaledPosition(k0.pos);
    const double span = ScaledPosition(k1.pos) - from;
    if (!(span > 0.0))
        return 0.0f;
    return static_cast<float>((static_cast<double>(Channel(k1, c)) - Channel(k0, c)) / span);
}

// The record of segment s (RECORD_FIRST_KEY, RECORD_BEYOND_LAST or a key
// 2..count) from the keys and the slopes already in x.
LookupRecord Record(const KeyTable& keys, int32_t s)
{
    const KeyIndex& x = keys.index;
    LookupRecord r{};
    const GradientKey* from;
    r.low = 0.0f;
    r.high = 1.0f;
    if (s == RECORD_BEYOND_LAST) {
        // Beyond the last key: its colour, never limited.
        from = &keys.slots[keys.count];
        r.low = -std::numeric_limits<float>::infinity();
        r.high = std::numeric_limits<float>::infinity();
    } else if (s == RECORD_FIRST_KEY) {
        from = &keys.slots[1];
    } else {
        from = &keys.slots[s - 1];
        r.start[0] = r.start[1] = ScaledPosition(from->pos);
        for (int c = 0; c < 3; ++c)
            r.slope[c] = static_cast<double>(x.slope[s][c]);
    }
    r.from[0] = from->r;
    r.from[1] = from->g;
    r.from[2] = from->b;
    r.from[3] = 255.0;
    return r;
}

// The offset of record[i] in bytes.
uint16_t OffsetOf(int32_t i)
{
    return static_cast<uint16_t>(static_cast<size_t>(i) * sizeof(LookupRecord));
}

static_assert(GRADIENT_SLOTS * sizeof(LookupRecord) <= 65536, "record offsets fit 16 bits");

// The segments a table has records for: the two ends and keys 2..count.
template <typename Visit>
void ForEachSegment(const KeyTable& keys, Visit visit)
{
    visit(static_cast<int32_t>(RECORD_FIRST_KEY));
    visit(static_cast<int32_t>(RECORD_BEYOND_LAST));
    for (int32_t t = 2; t <= keys.count; ++t)
        visit(t);
}

// Walks the entries j with their q, calling visit(j, s) with the record s
// the plain scan uses at q: key 1's colour at or below key 1's position,
// the last key's beyond its position, else the segment into t, the first
// key whose running maximum reaches q. q is 64-bit: the entry above the top
// is one past INT32_MAX for a table that reaches it.
template <typename Visit>
void ForEachEntry(const KeyTable& keys, Visit visit)
{
    const KeyIndex& x = keys.index;
    int32_t t = 1;
    for (int32_t j = 0; j < x.entries; ++j) {
        const int64_t q = static_cast<int64_t>(x.base) + j - 1;
        while (t < keys.count && x.most[t] < q)
            ++t;
        const int32_t s = q > keys.slots[keys.count].pos ? RECORD_BEYOND_LAST
                          : q <= keys.slots[1].pos      ? RECORD_FIRST_KEY
                                                        : t;
        visit(j, s);
    }
}

// Channels within this bound interpolate to values below 2^24 in
// magnitude: a value stays within its segment's two channels, give or take
// a unit or two of the 32-bit slope's rounding. So no limiting is needed
// before it is cut, and the cut value scales exactly in float (see the
// lookup).
constexpr int32_t RECORD_CHANNEL_LIMIT = 1 << 23;

bool NarrowChannels(const KeyTable& keys)
{
    for (int32_t k = 1; k <= keys.count; ++k) {
        const GradientKey& key = keys.slots[k];
        for (const int32_t c : {key.r, key.g, key.b})
            if (c > RECORD_CHANNEL_LIMIT || c < -RECORD_CHANNEL_LIMIT)
                return false;
    }
    return true;
}

int32_t WithinBytes(const KeyTable& keys)
{
    for (int32_t k = 1; k <= keys.count; ++k) {
        const GradientKey& key = keys.slots[k];
        for (const int32_t c : {key.r, key.g, key.b})
            if (c < 0 || c > 255)
                return 0;
    }
    return 1;
}

// FNV-1a over the count and the four words of each of keys 1..count, a
// word at a time (written out: debug builds run it at every lookup).
uint64_t HashOfKeys(const KeyTable& keys)
{
    const uint64_t prime = 0x100000001b3u;
    uint64_t h = (0xcbf29ce484222325u ^ static_cast<uint32_t>(keys.count)) * prime;
    // Only keys 1..count, a count outside 1..499 reading none.
    const int32_t n = keys.count > 0 && keys.count <= GRADIENT_MAX_KEYS ? keys.count : 0;
    for (int32_t k = 1; k <= n; ++k) {
        const GradientKey& key = keys.slots[k];
        h = (h ^ static_cast<uint32_t>(key.pos)) * prime;
        h = (h ^ static_cast<uint32_t>(key.r)) * prime;
        h = (h ^ static_cast<uint32_t>(key.g)) * prime;
        h = (h ^ static_cast<uint32_t>(key.b)) * prime;
    }
    return h;
}

// How many entries the table needs (0: too wide for them, or channels too
// wide), for base and the top of the running maximum: q from base - 1 to
// top + 1. In 64 bits: positions from a file may lie anywhere in int32.
int32_t EntriesNeeded(const KeyTable& keys, int32_t base, int32_t top)
{
    const int64_t needed = static_cast<int64_t>(top) - base + 3;
    return needed <= INDEX_SPAN && NarrowChannels(keys) ? static_cast<int32_t>(needed) : 0;
}

// Estimates of q land on q, or for a d within about 2^-12 of a whole
// position's scaled value on q + 1: the margin covers the rounding of d / S
// (at most a few times 2^-53 of q, so about 2^-21 even at the ends of
// int32), so the estimate is never below q, and the lookups correct it
// with one comparison that is almost never true.
constexpr double ESTIMATE_MARGIN = 0x1p-12;
// Estimates are taken in this many parts of an entry.
constexpr double ESTIMATE_PARTS = 4096.0;

}  // namespace

alignas(16) const float theChannelScales[4] = {GRADIENT_CHANNEL_SCALE, GRADIENT_CHANNEL_SCALE,
                                               GRADIENT_CHANNEL_SCALE, GRADIENT_CHANNEL_SCALE};

void KeyTable::KeysChanged()
{
    KeyIndex& x = index;
    x.entries = 0;
    x.entryRecords = 0;
    x.base = 0;
    x.keysHash = HashOfKeys(*this);
    if (count <= 0)
        return;
    x.most[1] = slots[1].pos;
    for (int32_t k = 2; k <= count; ++k)
        x.most[k] = NextMost(x.most[k - 1], slots[k].pos);

    for (int32_t t = 2; t <= count; ++t)
        for (int c = 0; c < 3; ++c)
            x.slope[t][c] = Slope(slots[t - 1], slots[t], c);

    x.base = std::min(slots[1].pos, slots[count].pos);
    x.entries = EntriesNeeded(*this, x.base, x.most[count]);
    x.estimateOffset = (2.0 + ESTIMATE_MARGIN - x.base) * ESTIMATE_PARTS;
    x.estimateTop = (x.entries - 1) * ESTIMATE_PARTS + (ESTIMATE_PARTS - 1.0);
    x.belowBase = static_cast<double>(x.base) - 2.0;
    x.withinBytes = WithinBytes(*this);
    if (x.entries == 0)
        return;
    if (x.entries <= GRADIENT_SLOTS) {
        x.entryRecords = x.entries;
        // Neighbouring entries of one segment share its record, made once
        // and copied, and name the first copy.
        int32_t last = -1;
        int32_t first = 0;
        ForEachEntry(*this, [this, &x, &last, &first](int32_t j, int32_t s) {
            if (s != last) {
                x.record[j] = Record(*this, s);
                first = j;
                last = s;
            } else {
                x.record[j] = x.record[j - 1];
            }
            x.recordOffset[j] = OffsetOf(first);
        });
        return;
    }
    ForEachSegment(*this, [this, &x](int32_t s) { x.record[s] = Record(*this, s); });
    ForEachEntry(*this, [&x](int32_t j, int32_t s) { x.recordOffset[j] = OffsetOf(s); });
}

bool KeyTable::KeysUnchanged() const
{
    return index.keysHash == HashOfKeys(*this);
}

bool KeyTable::IndexCurrent() const
{
    const KeyIndex& x = index;
    if (x.keysHash != HashOfKeys(*this))
        return false;
    if (count <= 0)
        return x.entries == 0;
    if (x.most[1] != slots[1].pos)
        return false;
    for (int32_t k = 2; k <= count; ++k)
        if (x.most[k] != NextMost(x.most[k - 1], slots[k].pos))
            return false;

    // Bit for bit: a NaN can never be stored here, so == compares bits.
    for (int32_t t = 2; t <= count; ++t)
        for (int c = 0; c < 3; ++c)
            if (x.slope[t][c] != Slope(slots[t - 1], slots[t], c))
                return false;

    if (x.base != std::min(slots[1].pos, slots[count].pos) ||
        x.entries != EntriesNeeded(*this, x.base, x.most[count]) ||
        x.estimateOffset != (2.0 + ESTIMATE_MARGIN - x.base) * ESTIMATE_PARTS ||
        x.estimateTop != (x.entries - 1) * ESTIMATE_PARTS + (ESTIMATE_PARTS - 1.0) ||
        x.belowBase != static_cast<double>(x.base) - 2.0 || x.withinBytes != WithinBytes(*this))
        return false;
    if (x.entryRecords != (x.entries <= GRADIENT_SLOTS ? x.entries : 0))
        return false;
    if (x.entries == 0)
        return true;
    bool same = true;
    if (x.entryRecords > 0) {
        int32_t last = -1;
        int32_t first = 0;
        ForEachEntry(*this, [this, &x, &same, &last, &first](int32_t j, int32_t s) {
            if (s != last) {
                first = j;
                last = s;
            }
            const LookupRecord r = Record(*this, s);
            same = same && std::memcmp(&x.record[j], &r, sizeof r) == 0 &&
                   x.recordOffset[j] == OffsetOf(first);
        });
        return same;
    }
    ForEachSegment(*this, [this, &x, &same](int32_t s) {
        const LookupRecord r = Record(*this, s);
        same = same && std::memcmp(&x.record[s], &r, sizeof r) == 0;
    });
    ForEachEntry(*this, [&x, &same](int32_t j, int32_t s) {
        same = same && x.recordOffset[j] == OffsetOf(s);
    });
    return same;
}

void KeyTable::ResetKeys()
{
    count = 4;
    slots[1] = GradientKey{0, 0, 0, 200};
    slots[2] = GradientKey{95, 180, 0, 210};
    slots[3] = GradientKey{200, 230, 0, 0};
    slots[4] = GradientKey{300, 255, 255, 0};
    KeysChanged();
}

int32_t KeyTable::InsertKey(int32_t x)
{
    if (count <= 0) {
        // Only a file or a scene makes an empty table. The new key has no
        // neighbour to take a colour from, so it starts black.
        count = 1;
        slots[1] = GradientKey{x, 0, 0, 0};
        KeysChanged();
        selected = 1;
        return 1;
    }
    if (count >= GRADIENT_MAX_KEYS)
        return 0;  // no slot above 499

    // In front of the first key at or after x; after the last key if x is
    // beyond it.
    int32_t i;
    if (x > slots[count].pos) {
        i = count + 1;
    } else {
        i = 1;
        while (slots[i].pos < x)
            ++i;
    }

    ++count;
    for (int32_t j = count; j > i; --j)
        slots[j] = slots[j - 1];

    GradientKey& key = slots[i];
    key.pos = x;
    if (i == count) {
        const GradientKey& last = slots[i - 1];
        key.r = last.r;
        key.g = last.g;
        key.b = last.b;
    } else if (i == 1) {
        const GradientKey& first = slots[2];
        key.r = first.r;
        key.g = first.g;
        key.b = first.b;
    } else {
        // L.pos < x <= R.pos, so the span is positive.
        const GradientKey& l = slots[i - 1];
        const GradientKey& r = slots[i + 1];
        key.r = InterpolateChannel(l.r, r.r, l.pos, r.pos, x);
        key.g = InterpolateChannel(l.g, r.g, l.pos, r.pos, x);
        key.b = InterpolateChannel(l.b, r.b, l.pos, r.pos, x);
    }
    KeysChanged();

    selected = i;
    return i;
}

bool KeyTable::DeleteKey(int32_t n)
{
    if (count < 3)
        return false;
    // A key menu left open over a table that has shrunk since (reset,
    // loaded or edited from elsewhere) names no key: removing it would drop
    // the last key instead, or write below slot 0.
    if (n < 1 || n > count)
        return false;
    for (int32_t j = n; j < count; ++j)
        slots[j] = slots[j + 1];
    --count;
    KeysChanged();
    selected = 0;
    return true;
}

void KeyTable::DragSelected(int32_t x)
{
    int32_t k = selected;
    // A selection left over from a larger table (reset or loaded since)
    // names no key; dragging it would reach past the keys, up to slot 500.
    if (k < 1 || k > count)
        return;

    if (x > 300)
        x = 300;
    // Strict comparisons: a key dragged exactly onto its neighbour stays on
    // its own side. At most one swap each way per step.
    if (k != count && x > slots[k + 1].pos) {
        SwapKeys(slots[k], slots[k + 1]);
        ++k;
    }
    if (k != 1 && x < slots[k - 1].pos) {
        SwapKeys(slots[k], slots[k - 1]);
        --k;
    }
    selected = k;
    slots[k].pos = x;
    KeysChanged();
}

void KeyTable::CopyKey(int32_t n)
{
    clipboard = slots[n];
}

void KeyTable::PasteKeyColour(int32_t n)
{
    slots[n].r = clipboard.r;
    slots[n].g = clipboard.g;
    slots[n].b = clipboard.b;
    KeysChanged();
}

uint32_t KeyTable::KeyColour(int32_t n) const
{
    const GradientKey& key = slots[n];
    return (static_cast<uint32_t>(key.r) & 0xFFu) |
           (static_cast<uint32_t>(key.g) & 0xFFu) << 8 |
           (static_cast<uint32_t>(key.b) & 0xFFu) << 16;
}

void KeyTable::SetKeyColour(int32_t n, uint32_t colour)
{
    slots[n].r = static_cast<int32_t>(colour & 0xFFu);
    slots[n].g = static_cast<int32_t>((colour >> 8) & 0xFFu);
    slots[n].b = static_cast<int32_t>((colour >> 16) & 0xFFu);
    KeysChanged();
    selected = n;
}
