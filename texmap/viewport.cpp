// The map in interactive viewports: its gradient rendered once into a square
// bitmap and kept as a texture handle until it is discarded.
#include <memory>
#include <new>

#include "texmap/wiremap.h"

namespace {

// A channel as a 16-bit pixel value: times 65535 in double, truncated toward
// zero, the low 16 bits kept. Only a last key outside 0-255 gives channels
// outside 0-1 here; they wrap like any other integer cut to 16 bits.
uint16_t PixelChannel(float c)
{
    const int64_t whole = static_cast<int64_t>(static_cast<double>(c) * 65535.0);
    return static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFFu);
}

BMM_Color_64 Pixel(const AColor& col)
{
    return BMM_Color_64{PixelChannel(col.r), PixelChannel(col.g), PixelChannel(col.b), 65535};
}

// One row of the bitmap as it is made: the u of each column (the same in
// every row), its positions, their colours and its pixels.
struct RowBuffers {
    std::unique_ptr<float[]> us;
    std::unique_ptr<double[]> positions;
    std::unique_ptr<AColor[]> colours;
    std::unique_ptr<BMM_Color_64[]> pixels;

    bool Allocate(int size)
    {
        us.reset(new (std::nothrow) float[size]);
        positions.reset(new (std::nothrow) double[size]);
        colours.reset(new (std::nothrow) AColor[size]);
        pixels.reset(new (std::nothrow) BMM_Color_64[size]());
        return us && positions && colours && pixels;
    }
};

} // namespace

BOOL GradientTexmap::SupportTexDisplay()
{
    return TRUE;
}

void GradientTexmap::ActivateTexDisplay(BOOL onoff)
{
    if (!onoff)
        DiscardTexHandle();
}

// The handle is reused without any check of time or validity: it stays in
// use until it is discarded.
DWORD GradientTexmap::GetActiveTexHandle(TimeValue t, TexHandleMaker& thmaker)
{
    if (texHandle)
        return texHandle->GetHandle();
    Interval scratch;
    Update(t, scratch);
    Bitmap* const bm = BuildViewportBitmap(thmaker.Size());
    // No bitmap, no handle: nothing is kept, so the next call tries again.
    if (!bm)
        return 0;
    texHandle = thmaker.CreateHandle(bm, uvGen ? uvGen->SymFlags() : 0, 0);
    // The handle holds its own copy of the pixels.
    bm->DeleteThis();
    return texHandle->GetHandle();
}

Bitmap* GradientTexmap::BuildViewportBitmap(int size)
{
    BitmapInfo bi;
    bi.SetName("GMpTemp");
    bi.SetWidth(size);
    bi.SetHeight(size);
    bi.SetType(BMM_TRUE_32);
    Bitmap* const bm = TheManager->Create(&bi);
    if (!bm)
        return nullptr;
    RowBuffers row;
    if (!row.Allocate(size)) {
        bm->DeleteThis();
        return nullptr;
    }

    // One bitmap build cannot see the flags change: they are read once. A
    // position of u alone gives every row the same pixels.
    const GradientFlags flags = FlagsIn(FlagWord());
    const PositionInputs inputs = InputsOf(flags);

    // u and v are accumulated step by step in 32-bit floats: column x
    // samples about x / size (the left edge of the pixel), row y about
    // 1 - (y + 0.5) / size, so the top row shows v near 1.
    const double inverse = 1.0 / size;
    const float step = static_cast<float>(inverse);
    float u = 0.0f;
    for (int x = 0; x < size; ++x) {
        row.us[x] = u;
        u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
    }
    float v = static_cast<float>(1.0 - inverse * 0.5);
    for (int y = 0; y < size; ++y) {
        if (inputs == PositionInputs::V_ONLY) {
            const BMM_Color_64 pixel = Pixel(ViewportColorAt(flags, 0.0f, v));
            for (int x = 0; x < size; ++x)
                row.pixels[x] = pixel;
        } else if (y == 0 || inputs == PositionInputs::U_AND_V) {
            GradientPositionRow(flags, row.us.get(), v, size, row.positions.get());
            GradientLookupClampedRow(keys, row.positions.get(), size, row.colours.get());
            for (int x = 0; x < size; ++x)
                row.pixels[x] = Pixel(row.colours[x]);
        }
        bm->PutPixels(0, y, size, row.pixels.get());
        v = static_cast<float>(static_cast<double>(v) - static_cast<double>(step));
    }
    return bm;
}
