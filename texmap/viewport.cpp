// The map in interactive viewports: its gradient rendered once into a square
// bitmap and kept as a texture handle until it is discarded.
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
    BMM_Color_64* const row = new (std::nothrow) BMM_Color_64[size]();
    if (!row) {
        bm->DeleteThis();
        return nullptr;
    }

    // u and v are accumulated step by step in 32-bit floats: column x samples
    // about x / size (the left edge of the pixel), row y about
    // 1 - (y + 0.5) / size, so the top row shows v near 1.
    const double inverse = 1.0 / size;
    const float step = static_cast<float>(inverse);
    float v = static_cast<float>(1.0 - inverse * 0.5);
    for (int y = 0; y < size; ++y) {
        float u = 0.0f;
        for (int x = 0; x < size; ++x) {
            const AColor col = ViewportColorAt(u, v);
            row[x].r = PixelChannel(col.r);
            row[x].g = PixelChannel(col.g);
            row[x].b = PixelChannel(col.b);
            row[x].a = 65535;
            u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
        }
        bm->PutPixels(0, y, size, row);
        v = static_cast<float>(static_cast<double>(v) - static_cast<double>(step));
    }
    delete[] row;
    return bm;
}
