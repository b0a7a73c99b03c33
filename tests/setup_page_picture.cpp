// setup_page_picture PLUGIN OUT.png: opens a new Sombril map's Setup page in
// the stand-in material editor, as the host shows it, and writes the page as
// the screen shows it (copied from the screen's device context, so under Wine
// it is what the X server shows) to a PNG file. For README's picture of the
// windows build; scripts/setup-page-picture.sh runs it.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/outfile.h"
#include "app/pngfile.h"
#include "host/mtlbase.h"
#include "sim/ui/mtleditor.h"
#include "sim/scene/plugin_loader.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: setup_page_picture PLUGIN OUT.png\n");
        return 2;
    }
    std::string error;
    std::unique_ptr<sim::scene::PluginLibrary> lib = sim::scene::PluginLibrary::Open(argv[1], error);
    if (!lib) {
        std::fprintf(stderr, "setup_page_picture: %s\n", error.c_str());
        return 1;
    }
    Texmap* map = static_cast<Texmap*>(static_cast<Animatable*>(lib->Desc(0)->Create(FALSE)));
    int code = 0;
    {
        sim::ui::MaterialEditor editor;
        editor.Open(map);
        editor.Pump();
        HWND page = editor.FindPage("Sombril Setup");
        if (!page) {
            std::fprintf(stderr, "setup_page_picture: no \"Sombril Setup\" page\n");
            code = 1;
        } else {
            RedrawWindow(editor.Window(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            editor.Pump();
            RECT r;
            GetWindowRect(page, &r);
            const int w = r.right - r.left, h = r.bottom - r.top;
            HDC screen = GetDC(nullptr);
            sombril::app::Image image(w, h, sombril::app::PixelFormat::RGB8);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const COLORREF c = GetPixel(screen, r.left + x, r.top + y);
                    image.SetRGB8(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
                }
            ReleaseDC(nullptr, screen);
            try {
                sombril::app::OutputFile out(argv[2]);
                sombril::app::WritePng(out, image);
                out.Commit();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "setup_page_picture: %s\n", e.what());
                code = 1;
            }
        }
    }
    map->DeleteThis();
    return code;
}
