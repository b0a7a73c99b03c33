#include "gradient/keytable.h"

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

}  // namespace

void KeyTable::KeysChanged()
{
    KeyIndex& x = index;
    x.span = 0;
    if (count <= 0)
        return;
    x.most[1] = slots[1].pos;
    for (int32_t k = 2; k <= count; ++k)
        x.most[k] = NextMost(x.most[k - 1], slots[k].pos);

    // In 64 bits: positions from a file may lie anywhere in int32.
    const int64_t rise = static_cast<int64_t>(x.most[count]) - x.most[1];
    if (rise < INDEX_SPAN) {
        x.span = static_cast<int32_t>(rise) + 1;
        int32_t i = 1;
        for (int32_t q = 0; q < x.span; ++q) {
            while (x.most[i] < x.most[1] + q)
                ++i;
            x.first[q] = static_cast<int16_t>(i);
        }
    }

    for (int32_t t = 2; t <= count; ++t)
        for (int c = 0; c < 3; ++c)
            x.slope[t][c] = Slope(slots[t - 1], slots[t], c);
}

bool KeyTable::IndexCurrent() const
{
    const KeyIndex& x = index;
    if (count <= 0)
        return x.span == 0;
    if (x.most[1] != slots[1].pos)
        return false;
    for (int32_t k = 2; k <= count; ++k)
        if (x.most[k] != NextMost(x.most[k - 1], slots[k].pos))
            return false;

    const int64_t rise = static_cast<int64_t>(x.most[count]) - x.most[1];
    if (x.span != (rise < INDEX_SPAN ? rise + 1 : 0))
        return false;
    for (int32_t q = 0; q < x.span; ++q) {
        const int32_t i = x.first[q];
        if (i < 1 || i > count || x.most[i] < x.most[1] + q ||
            (i > 1 && x.most[i - 1] >= x.most[1] + q))
            return false;
    }

    // Bit for bit: a NaN can never be stored here, so == compares bits.
    for (int32_t t = 2; t <= count; ++t)
        for (int c = 0; c < 3; ++c)
            if (x.slope[t][c] != Slope(slots[t - 1], slots[t], c))
                return false;
    return true;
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
