// Painting of the gradient editor. Every figure is a GDI rectangle with a
// solid one-pixel pen and a solid brush; a strip column is a one-pixel-wide
// rectangle, which the pen alone paints from row 1 to row 29.
#include <cstdint>

#include "gradient/keytable.h"
#include "gradient/truncate.h"
#include "host/win32.h"
#include "ui/editor.h"

namespace {

// The strip shows gradient positions 0..300 in columns 1..301; column 0 and
// everything from 302 on are frame or outside the client area.
const int32_t LAST_STRIP_COLUMN = 301;

// The single-precision value nearest to one third.
const float GREY_THIRD = 0.33333334f;

const COLORREF BLACK = 0x000000;
const COLORREF SELECTED_MARKER = 0xFFFFFF;
const COLORREF MARKER = 0xD2D2D2;
const COLORREF BAR = 0xAAAAAA;

// Key positions may be anything a file held. Figures are limited to a margin
// just outside the client area (302 x 48), which changes no visible pixel
// and keeps pos - 3 and pos + 3 within int.
int Clip(int64_t x)
{
    return x < -8 ? -8 : (x > 310 ? 310 : static_cast<int>(x));
}

COLORREF Grey(int64_t v)
{
    return static_cast<COLORREF>(v & 0xFF) * 0x010101u;
}

// A key's colour in the strip: its packed colour, or while greyDisplay is set
// the integer mean of its channels.
COLORREF StripColour(const KeyTable& keys, int32_t k)
{
    if (!GreyDisplay(keys))
        return keys.KeyColour(k);
    const GradientKey& key = keys.slots[k];
    return Grey((static_cast<int64_t>(key.r) + key.g + key.b) / 3);
}

// The pens and brushes of one paint. Each new object is selected at once and
// the one it replaces deleted (the stock objects a device context starts
// with are left alone by DeleteObject); the last pen and brush are deleted
// after EndPaint.
class Figures {
public:
    explicit Figures(HDC hdc) : dc(hdc), pen(nullptr), brush(nullptr) {}
    Figures(const Figures&) = delete;
    Figures& operator=(const Figures&) = delete;

    void Pen(COLORREF c)
    {
        pen = CreatePen(PS_SOLID, 1, c);
        DeleteObject(SelectObject(dc, pen));
    }
    void Brush(COLORREF c)
    {
        brush = CreateSolidBrush(c);
        DeleteObject(SelectObject(dc, brush));
    }
    void Rect(int64_t left, int top, int64_t right, int bottom)
    {
        Rectangle(dc, Clip(left), top, Clip(right), bottom);
    }
    // Column x of the strip, rows 1-29, with a new pen alone.
    void Column(int32_t x, COLORREF c)
    {
        Pen(c);
        Rect(x, 1, static_cast<int64_t>(x) + 1, 30);
    }
    // A band area, pen and brush in one colour.
    void Fill(int64_t left, int64_t right, COLORREF c)
    {
        Pen(c);
        Brush(c);
        Rect(left, 31, right, 49);
    }
    void DeleteLast()
    {
        DeleteObject(pen);
        DeleteObject(brush);
    }

private:
    HDC dc;
    HPEN pen;
    HBRUSH brush;
};

int32_t FirstColumn(int32_t x)
{
    return x < 0 ? 0 : x;
}

int32_t LastColumn(int32_t x)
{
    return x > LAST_STRIP_COLUMN ? LAST_STRIP_COLUMN : x;
}

// Columns L..M between key u and key u + 1. Slopes are rounded to single
// precision; each column's channels are worked out in double and truncated
// toward zero. Keys on one position give a zero span, painted in the left
// key's colour.
void PaintSegment(Figures& f, const KeyTable& keys, int32_t u)
{
    const GradientKey& a = keys.slots[u];
    const GradientKey& b = keys.slots[u + 1];
    const int32_t left = a.pos == 0 ? 1 : a.pos;
    const int32_t right = b.pos;
    if (left > right)
        return;

    const double span = static_cast<double>(right) - left;
    const float sr = span == 0.0 ? 0.0f : static_cast<float>((static_cast<double>(b.r) - a.r) / span);
    const float sg = span == 0.0 ? 0.0f : static_cast<float>((static_cast<double>(b.g) - a.g) / span);
    const float sb = span == 0.0 ? 0.0f : static_cast<float>((static_cast<double>(b.b) - a.b) / span);

    for (int32_t x = FirstColumn(left); x <= LastColumn(right); ++x) {
        const double n = static_cast<double>(x) - left;
        const double r = a.r + n * sr;
        const double g = a.g + n * sg;
        const double bl = a.b + n * sb;
        COLORREF c;
        if (GreyDisplay(keys)) {
            // The three channels are summed before anything is truncated.
            c = Grey(TruncateToInt32((r + g + bl) * GREY_THIRD));
        } else {
            c = (static_cast<COLORREF>(TruncateToInt32(r)) & 0xFFu) |
                (static_cast<COLORREF>(TruncateToInt32(g)) & 0xFFu) << 8 |
                (static_cast<COLORREF>(TruncateToInt32(bl)) & 0xFFu) << 16;
        }
        f.Column(x, c);
    }
}

void PaintFigures(Figures& f, const KeyTable& keys)
{
    const int32_t count = keys.count;
    if (count >= 1) {
        const GradientKey& first = keys.slots[1];
        const GradientKey& last = keys.slots[count];

        // Left of the first key: its colour, and the band's background.
        if (first.pos > 0) {
            const COLORREF c = StripColour(keys, 1);
            for (int32_t x = 1; x <= LastColumn(first.pos); ++x)
                f.Column(x, c);
            f.Fill(0, static_cast<int64_t>(first.pos) - 3, GetSysColor(COLOR_ACTIVEBORDER));
        }

        // Right of the last key, the same. With the last key at 300 or
        // beyond no segment reaches column 301; it shows the last key's
        // colour rather than whatever it showed before.
        const COLORREF c = StripColour(keys, count);
        if (last.pos < 300) {
            for (int32_t x = LAST_STRIP_COLUMN; x >= FirstColumn(last.pos); --x)
                f.Column(x, c);
            f.Fill(static_cast<int64_t>(last.pos) + 3, 303, GetSysColor(COLOR_ACTIVEBORDER));
        } else {
            f.Column(LAST_STRIP_COLUMN, c);
        }
    }

    // Neighbouring segments share a column; the later one paints it last.
    for (int32_t u = 1; u < count; ++u)
        PaintSegment(f, keys, u);

    f.Pen(BLACK);
    f.Brush(BLACK);
    f.Rect(0, 30, 302, 31);
    f.Rect(0, 0, 302, 1);
    f.Rect(302, 0, 303, 31);
    f.Rect(0, 0, 1, 31);

    // Markers keep the keys' true colours in grey display.
    for (int32_t i = 1; i <= count; ++i) {
        const int64_t pos = keys.slots[i].pos;
        f.Pen(i == keys.selected ? SELECTED_MARKER : MARKER);
        f.Brush(keys.KeyColour(i));
        f.Rect(pos - 3, 31, pos + 3, 49);
        if (i < count) {
            f.Pen(BAR);
            f.Brush(BAR);
            f.Rect(pos + 3, 31, static_cast<int64_t>(keys.slots[i + 1].pos) - 3, 49);
        }
    }
}

}  // namespace

void PaintEditor(HWND hwnd, const KeyTable& keys)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Figures f(dc);
    PaintFigures(f, keys);
    EndPaint(hwnd, &ps);
    f.DeleteLast();
}
