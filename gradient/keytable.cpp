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

}  // namespace

void KeyTable::ResetKeys()
{
    count = 4;
    slots[1] = GradientKey{0, 0, 0, 200};
    slots[2] = GradientKey{95, 180, 0, 210};
    slots[3] = GradientKey{200, 230, 0, 0};
    slots[4] = GradientKey{300, 255, 255, 0};
}

int32_t KeyTable::InsertKey(int32_t x)
{
    if (count <= 0) {
        // Only a file or a scene makes an empty table. The new key has no
        // neighbour to take a colour from, so it starts black.
        count = 1;
        slots[1] = GradientKey{x, 0, 0, 0};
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

    selected = i;
    return i;
}

bool KeyTable::DeleteKey(int32_t n)
{
    if (count < 3)
        return false;
    for (int32_t j = n; j < count; ++j)
        slots[j] = slots[j + 1];
    --count;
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
    selected = n;
}
