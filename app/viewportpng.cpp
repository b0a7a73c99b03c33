#include "app/viewportpng.h"

#include <memory>
#include <string>
#include <vector>

#include "app/errors.h"
#include "app/pngfile.h"
#include "host/bitmap.h"

namespace sombril::app {

namespace {

// What the map keeps: a texture that is already in the file.
class WrittenTexture : public TexHandle {
public:
    DWORD GetHandle() override { return 1; }
    void DeleteThis() override { delete this; }

private:
    ~WrittenTexture() override = default;
};

// A texture maker of the viewport's size whose one texture is the PNG
// file. Nothing is thrown through the map's own call: a failure is kept
// and told once the map has returned.
class PngTextureMaker : public TexHandleMaker {
public:
    PngTextureMaker(OutputFile& o, int n) : out(o), size(n) {}

    TexHandle* CreateHandle(Bitmap* bm, int /*symflags*/, int /*extraFlags*/) override
    {
        if (!bm)
            return nullptr;
        try {
            Write(*bm);
        } catch (const ToolError& e) {
            failure = std::make_unique<ToolError>(e);
        }
        return new WrittenTexture;
    }
    int Size() override { return size; }

    // After the map's call: its failure, or none when the file was written.
    void Check() const
    {
        if (failure)
            throw *failure;
        if (!written)
            throw WorkFailed("--viewport: the map made no viewport texture");
    }

private:
    void Write(Bitmap& bm)
    {
        if (bm.Width() != size || bm.Height() != size)
            throw WorkFailed("--viewport: the map's viewport texture is " +
                             std::to_string(bm.Width()) + " x " + std::to_string(bm.Height()) +
                             " pixels, not " + std::to_string(size) + " x " + std::to_string(size));
        PngWriter png(out, size, size, PixelFormat::RGBA16);
        std::vector<BMM_Color_64> pixels(static_cast<size_t>(size));
        std::vector<uint8_t> bytes(static_cast<size_t>(size) * 8);
        for (int y = 0; y < size; ++y) {
            if (!bm.GetPixels(0, y, size, pixels.data()))
                throw WorkFailed("--viewport: the map's viewport texture gives no row " +
                                 std::to_string(y));
            // Each channel most significant byte first, as PNG stores it.
            uint8_t* b = bytes.data();
            for (const BMM_Color_64& p : pixels)
                for (const uint16_t c : {p.r, p.g, p.b, p.a}) {
                    *b++ = static_cast<uint8_t>(c >> 8);
                    *b++ = static_cast<uint8_t>(c & 0xFF);
                }
            png.Row(bytes.data());
        }
        png.Finish();
        written = true;
    }

    OutputFile& out;
    int size;
    bool written = false;
    std::unique_ptr<ToolError> failure;
};

} // namespace

void WriteViewportPng(MapSession& session, int n, OutputFile& out)
{
    PngTextureMaker maker(out, n);
    session.Map()->GetActiveTexHandle(session.Time(), maker);
    maker.Check();
}

} // namespace sombril::app
