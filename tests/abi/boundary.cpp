// Drives a loaded tov_sombril.dlt across every family of the host's calls, in
// both directions, and writes what it sees as a transcript: each answer, each
// 32-bit float as its bit pattern, each saved byte. The same source runs in
// each build against that build's plug-in, so builds in different ABIs can
// be compared line for line (tests/abi/boundary.txt is the expected text).
#include "tests/abi/boundary.h"

#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/customcontrols.h"
#include "host/mtlbase.h"
#include "host/paramblock.h"
#include "host/undo.h"
#include "sim/graph/records.h"
#include "sim/graph/refs.h"
#include "sim/graph/undo.h"
#include "sim/scene/streams.h"
#include "sim/shading/bitmaps.h"
#include "sim/shading/shadecontext.h"
#include "sim/ui/controls.h"
#include "sim/ui/hsvdlg.h"
#include "sim/ui/mtleditor.h"
#include "sim/win32/script.h"
#include "res/resource.h"

namespace {

FILE* out = nullptr;

void Line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
}

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void Colour(const char* what, const AColor& c)
{
    Line("%s %08" PRIx32 " %08" PRIx32 " %08" PRIx32 " %08" PRIx32, what, Bits(c.r), Bits(c.g),
         Bits(c.b), Bits(c.a));
}

// FNV-1a of a byte run: pictures and streams are compared by it when long.
uint32_t Hash(const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

void Bytes(const char* what, const std::vector<uint8_t>& bytes)
{
    std::fprintf(out, "%s %u", what, static_cast<unsigned>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(out, "%s%02x", i % 32 == 0 ? "\n " : "", bytes[i]);
    std::fputc('\n', out);
}

std::vector<uint8_t> Saved(Texmap* map)
{
    sim::scene::MemorySave save;
    IOResult r = map->Save(&save);
    Line("Save result %d good %d", r, save.Good() ? 1 : 0);
    return save.Bytes();
}

IParamBlock* Block(Texmap* map)
{
    ReferenceTarget* r = map->GetReference(1);
    return r && r->SuperClassID() == PARAMETER_BLOCK_CLASS_ID ? static_cast<IParamBlock*>(r) : nullptr;
}

// The parameters the host reaches in the map's block, by their public
// indices: colour 1 (colour 2 follows), the intensity, and the six function
// flags from Radial on.
const int PB_COL1 = 0, PB_INTENSITY = 2, PB_RADIAL = 3;

// A parameter's name as the map gives it to the host (message 251).
std::string ParamName(Texmap* map, IParamBlock* pb, int i)
{
    GetParamName pn{CStr(), i};
    PartID part = reinterpret_cast<PartID>(&pn);
    map->NotifyRefChanged(FOREVER, pb, part, REFMSG_GET_PARAM_NAME);
    return pn.name.data();
}

void Evaluate(Texmap* map, TimeValue t, sim::shading::SimShadeContext& sc)
{
    // Corners, the centre, a point off both axes, and points outside the
    // unit square, where the functions clamp or repeat.
    static const float POINTS[][2] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},   {0.25f, 0.75f},
                                      {0.1f, 0.9f}, {-0.5f, 1.5f}, {0.333333f, 0.0f}};
    Interval valid = FOREVER;
    map->Update(t, valid);
    for (const auto& p : POINTS) {
        sc.u = p[0];
        sc.v = p[1];
        sc.gbufId = -1;
        Line("at %08" PRIx32 " %08" PRIx32, Bits(p[0]), Bits(p[1]));
        Colour(" EvalColor", map->EvalColor(sc));
        Line(" gbuffer %d", sc.gbufId);
        Line(" EvalMono %08" PRIx32, Bits(map->EvalMono(sc)));
        Point3 n = map->EvalNormalPerturb(sc);
        Line(" EvalNormalPerturb %08" PRIx32 " %08" PRIx32 " %08" PRIx32, Bits(n.x), Bits(n.y),
             Bits(n.z));
    }
}

void Registration(const PluginEntries& lib, ClassDesc* desc)
{
    Line("LibDescription %s", lib.description());
    Line("LibNumberClasses %d", lib.numberClasses());
    Line("LibVersion %08lx", static_cast<unsigned long>(lib.version()));
    Line("CanAutoDefer %lu", static_cast<unsigned long>(lib.canAutoDefer()));
    Line("LibClassDesc(0) twice the same %d", lib.classDesc(0) == desc ? 1 : 0);
    Line("LibClassDesc(1) %s, LibClassDesc(-1) %s", lib.classDesc(1) ? "set" : "null",
         lib.classDesc(-1) ? "set" : "null");
    Line("InitCustomControls %d, with the library's instance %d", sim::ui::InitCustomControlsCalls(),
         sim::ui::InitCustomControlsInstance() == lib.instance ? 1 : 0);
    Class_ID id = desc->ClassID();
    Line("IsPublic %d ClassName %s SuperClassID %lx ClassID %08lx %08lx", desc->IsPublic(),
         desc->ClassName(), static_cast<unsigned long>(desc->SuperClassID()),
         static_cast<unsigned long>(id.PartA()), static_cast<unsigned long>(id.PartB()));
    Line("Category is TEXMAP_CAT_2D %d InternalName %s",
         std::strcmp(desc->Category(), TEXMAP_CAT_2D) == 0 ? 1 : 0, desc->InternalName());
}

void Describe(Texmap* map, TimeValue t)
{
    CStr name;
    map->GetClassName(name);
    Class_ID id = map->ClassID();
    Line("GetClassName %s ClassID %08lx %08lx SuperClassID %lx", name.data(),
         static_cast<unsigned long>(id.PartA()), static_cast<unsigned long>(id.PartB()),
         static_cast<unsigned long>(map->SuperClassID()));
    Line("NumSubs %d NumRefs %d NumSubTexmaps %d", map->NumSubs(), map->NumRefs(),
         map->NumSubTexmaps());
    for (int i = 0; i < map->NumSubs(); ++i)
        Line(" SubAnimName(%d) %s", i, map->SubAnimName(i).data());
    for (int i = 0; i < map->NumSubTexmaps(); ++i)
        Line(" GetSubTexmapSlotName(%d) %s GetSubTexmapTVName %s", i,
             map->GetSubTexmapSlotName(i).data(), map->GetSubTexmapTVName(i).data());
    for (int i = 0; i < map->NumRefs(); ++i) {
        ReferenceTarget* r = map->GetReference(i);
        Line(" GetReference(%d) super class %lx", i,
             r ? static_cast<unsigned long>(r->SuperClassID()) : 0ul);
    }
    map->name = "Map #1";
    Line("GetFullName %s", map->GetFullName().data());
    Interval v = map->Validity(t);
    Line("Validity(%ld) %ld %ld", static_cast<long>(t), static_cast<long>(v.Start()),
         static_cast<long>(v.End()));
    Line("Requirements %08lx", static_cast<unsigned long>(map->Requirements(0)));
}

void Parameters(Texmap* map, IParamBlock* pb)
{
    Line("NumParams %d GetVersion %lu", pb->NumParams(), static_cast<unsigned long>(pb->GetVersion()));
    for (int i = 0; i < pb->NumParams(); ++i) {
        Interval valid = FOREVER;
        switch (pb->GetParameterType(i)) {
        case TYPE_FLOAT: {
            float f = 0.0f;
            pb->GetValue(i, 0, f, valid);
            Line(" %d float %08" PRIx32, i, Bits(f));
            break;
        }
        case TYPE_INT: {
            int n = 0;
            pb->GetValue(i, 0, n, valid);
            Line(" %d int %d", i, n);
            break;
        }
        case TYPE_RGBA: {
            Color c;
            pb->GetValue(i, 0, c, valid);
            Line(" %d colour %08" PRIx32 " %08" PRIx32 " %08" PRIx32, i, Bits(c.r), Bits(c.g), Bits(c.b));
            break;
        }
        }
        GetParamDim pd{nullptr, i};
        PartID part = reinterpret_cast<PartID>(&pd);
        map->NotifyRefChanged(FOREVER, pb, part, REFMSG_GET_PARAM_DIM);
        Line("  name %s dimension %s", ParamName(map, pb, i).c_str(),
             pd.dim == stdColor255Dim ? "stdColor255Dim" : pd.dim == defaultDim ? "defaultDim" : "other");
    }
}

namespace script = sim::win32;

// The Setup page's editor: the dialog window among the page's children.
HWND EditorOf(HWND page)
{
    for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[16] = "";
        GetClassNameA(w, name, sizeof name);
        if (std::strcmp(name, "#32770") == 0)
            return w;
    }
    return nullptr;
}

// The commands that the editor's popup menus post to it.
void Pump(HWND editor)
{
    MSG msg;
    while (PeekMessageA(&msg, editor, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

void Mouse(HWND editor, UINT message, WPARAM keys, int x, int y)
{
    SendMessageA(editor, message, keys, MAKELPARAM(x, y));
    Pump(editor);
}

void Flags(Texmap* map, IParamBlock* pb)
{
    std::fprintf(out, "functions");
    for (int g = 0; g < 6; ++g) {
        Interval valid = FOREVER;
        int on = 0;
        pb->GetValue(PB_RADIAL + g, 0, on, valid);
        std::fprintf(out, " %s %d", ParamName(map, pb, PB_RADIAL + g).c_str(), on);
    }
    std::fputc('\n', out);
}

void Colours(IParamBlock* pb)
{
    for (int i = 0; i < 2; ++i) {
        Interval valid = FOREVER;
        Color c;
        pb->GetValue(PB_COL1 + i, 0, c, valid);
        Line("colour %d %08" PRIx32 " %08" PRIx32 " %08" PRIx32, i + 1, Bits(c.r), Bits(c.g), Bits(c.b));
    }
}

void Script()
{
    Line("script failures %u unused %u", static_cast<unsigned>(script::Failures().size()),
         static_cast<unsigned>(script::Unused()));
    for (const std::string& f : script::Failures())
        Line(" %s", f.c_str());
}

std::vector<uint8_t> FileBytes(const char* path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

// The Setup page, opened through the material editor's IMtlParams, edited as
// a person would: the spinner dragged and typed into, a function's check
// box, the colour swatches, Swap, the page's background and a sub-map
// button, a key inserted and dragged, the key's colour chosen in the colour
// dialog, the gradient saved to a new file and over it, reset and loaded
// again.
void Interface(Texmap* map, IParamBlock* pb, const char* gradientFile)
{
    Line("== Setup page");
    sim::ui::MaterialEditor editor;
    Line("Open %d", editor.Open(map) ? 1 : 0);
    for (const auto& page : editor.Pages())
        Line(" page %s", page.title.c_str());
    HWND page = editor.FindPage("Sombril Setup");
    HWND keys = page ? EditorOf(page) : nullptr;
    if (!keys) {
        Line("no Setup page with its editor");
        return;
    }
    Line("intensity spinner %08" PRIx32,
         Bits(sim::ui::GetSpinnerInfo(GetDlgItem(page, IDC_INTENSITY_SPIN)).value));
    Line("horizontal checked %d", GetCheckBox(page, IDC_HORIZONTAL));
    sim::graph::ClearUndo();
    Line("spinner dragged %d", sim::ui::SpinnerDrag(GetDlgItem(page, IDC_INTENSITY_SPIN), {0.5f, 0.25f}) ? 1 : 0);
    Interval valid = FOREVER;
    float intensity = 0.0f;
    pb->GetValue(PB_INTENSITY, 0, intensity, valid);
    Line("intensity %08" PRIx32, Bits(intensity));
    SendMessageA(GetDlgItem(page, IDC_VERTICAL), BM_CLICK, 0, 0);
    Flags(map, pb);
    Line("typed %d", sim::ui::TypeInEdit(GetDlgItem(page, IDC_INTENSITY_EDIT), "0.375") ? 1 : 0);
    pb->GetValue(PB_INTENSITY, 0, intensity, valid);
    Line("intensity %08" PRIx32, Bits(intensity));
    Line("swatch picked %d", sim::ui::SwatchPick(GetDlgItem(page, IDC_COLOR1), RGB(10, 20, 30)) ? 1 : 0);
    Line("swatch dragged %d",
         sim::ui::SwatchDrag(GetDlgItem(page, IDC_COLOR2), {RGB(200, 0, 0), RGB(40, 50, 60)}) ? 1 : 0);
    Colours(pb);
    // Swap exchanges the two colours' controllers in the block.
    SendMessageA(GetDlgItem(page, IDC_SWAP), BM_CLICK, 0, 0);
    Colours(pb);
    for (const std::string& step : sim::graph::UndoStepNames())
        Line("undo step %s", step.c_str());
    Line("MtlChanged %d", editor.MtlChangedCalls());

    // The page's background hands mouse messages to the rollup; a sub-map
    // button posts 0x4402 to the material editor's window.
    editor.ClearRecords();
    SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(page, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Line("rollup mouse messages %u", static_cast<unsigned>(editor.MouseMessages().size()));
    SendMessageA(GetDlgItem(page, IDC_MAP2), BM_CLICK, 0, 0);
    editor.Pump();
    for (const auto& m : editor.Messages())
        if (m.message == WM_OPEN_SUBMAP)
            Line("message %x sub-map %lu of the map %d", m.message, static_cast<unsigned long>(m.wParam),
                 m.lParam == reinterpret_cast<LPARAM>(map) ? 1 : 0);

    // The dialog pointed at an object of another class reports it through
    // assert1 and keeps its map.
    sim::graph::ClearAssertRecords();
    editor.Dialog()->SetThing(map->GetReference(0));
    for (const auto& a : sim::graph::AssertRecords())
        Line("assert1 line %d file %s", a.line, a.file.c_str());
    Line("dialog keeps its map %d", editor.Dialog()->GetThing() == map ? 1 : 0);
    editor.Activate(TRUE);
    Line("swatches active %d %d", sim::ui::GetSwatchInfo(GetDlgItem(page, IDC_COLOR1)).active ? 1 : 0,
         sim::ui::GetSwatchInfo(GetDlgItem(page, IDC_COLOR2)).active ? 1 : 0);

    // A press in the marker band between the markers inserts a key there and
    // drags it; a right click on it opens the key menu, whose "Edit Settings"
    // opens the colour dialog on its colour.
    Mouse(keys, WM_LBUTTONDOWN, MK_LBUTTON, 120, 40);
    Mouse(keys, WM_MOUSEMOVE, MK_LBUTTON, 130, 40);
    Mouse(keys, WM_LBUTTONUP, 0, 130, 40);
    script::Give(script::Answer::Choose(ID_KEY_EDIT));
    script::Give(script::Answer::ColourChanges({RGB(255, 0, 0), RGB(0, 128, 255)}));
    Mouse(keys, WM_RBUTTONDOWN, MK_RBUTTON, 130, 40);
    for (const auto& call : sim::ui::ColourDialogCalls())
        Line("colour dialog \"%s\" from %06lx to %06lx", call.title.c_str(),
             static_cast<unsigned long>(call.start), static_cast<unsigned long>(call.result));
    Bytes("keys", Saved(map));

    // The gradient menu of the strip: save, reset, load.
    script::Give(script::Answer::Choose(ID_GRADIENT_SAVE));
    script::Give(script::Answer::FileName(gradientFile));
    Mouse(keys, WM_RBUTTONDOWN, MK_RBUTTON, 150, 10);
    Bytes("gradient file", FileBytes(gradientFile));
    // The key moved on to 140 and saved again: the file there is replaced.
    Mouse(keys, WM_LBUTTONDOWN, MK_LBUTTON, 130, 40);
    Mouse(keys, WM_MOUSEMOVE, MK_LBUTTON, 140, 40);
    Mouse(keys, WM_LBUTTONUP, 0, 140, 40);
    script::Give(script::Answer::Choose(ID_GRADIENT_SAVE));
    script::Give(script::Answer::FileName(gradientFile));
    Mouse(keys, WM_RBUTTONDOWN, MK_RBUTTON, 150, 10);
    Bytes("gradient file saved over", FileBytes(gradientFile));
    std::vector<uint8_t> edited = Saved(map);
    script::Give(script::Answer::Choose(ID_GRADIENT_RESET));
    Mouse(keys, WM_RBUTTONDOWN, MK_RBUTTON, 150, 10);
    Line("reset changes the keys %d", Saved(map) != edited ? 1 : 0);
    script::Give(script::Answer::Choose(ID_GRADIENT_LOAD));
    script::Give(script::Answer::FileName(gradientFile));
    Mouse(keys, WM_RBUTTONDOWN, MK_RBUTTON, 150, 10);
    Line("loaded keys are the saved ones %d", Saved(map) == edited ? 1 : 0);
    Script();
    editor.Close();
    Line("spinners %d swatches %d still handed out", sim::ui::LiveSpinnerInterfaces(),
         sim::ui::LiveSwatchInterfaces());
}

} // namespace

int RunBoundary(const PluginEntries& lib, const char* gradientFile, FILE* transcript)
{
    out = transcript;
    ClassDesc* desc = lib.classDesc(0);
    if (!desc) {
        Line("LibClassDesc(0) null");
        return 1;
    }
    Registration(lib, desc);

    // The objects shaded are reference targets too, made before the count.
    sim::shading::PlainObject plain;
    sim::shading::ParticleSystem particles(30, 120, 2.5f);
    const int makersBefore = sim::graph::LiveReferenceMakers();
    Texmap* map = static_cast<Texmap*>(desc->Create(FALSE));
    Texmap* loaded = static_cast<Texmap*>(desc->Create(TRUE));
    IParamBlock* pb = Block(map);
    if (!map || !loaded || !pb) {
        Line("Create gave no map with a parameter block");
        return 1;
    }
    const TimeValue t = 0;
    Describe(map, t);
    Parameters(map, pb);

    sim::shading::SimShadeContext sc;
    sc.evalObject = &plain;
    // A surface whose derivatives make the bump query answer, and a
    // G-buffer id the map hands on.
    sc.du = sc.dv = 1.0f / 64.0f;
    sc.dPdu = Point3(1.0f, 0.0f, 0.0f);
    sc.dPdv = Point3(0.0f, 1.0f, 0.0f);
    map->gbufID = 7;
    Line("== default map");
    Evaluate(map, t, sc);

    // The host sets parameters through the block; the map hears of each
    // change and reads the values back at its next Update.
    Line("== host sets intensity, colour 1 and the functions");
    pb->SetValue(PB_INTENSITY, t, 0.75f);
    pb->SetValue(PB_COL1, t, Color(0.25f, 0.5f, 1.0f));
    for (int f = 0; f < 6; ++f) {
        for (int g = 0; g < 6; ++g)
            pb->SetValue(PB_RADIAL + g, t, g == f ? 1 : 0);
        Line("function %s", ParamName(map, pb, PB_RADIAL + f).c_str());
        Evaluate(map, t, sc);
    }

    Line("== particles");
    sc.evalObject = &particles;
    sc.mtlNum = 3;
    for (int g = 0; g < 6; ++g)
        pb->SetValue(PB_RADIAL + g, t, g == 0 ? 1 : 0);
    Evaluate(map, t, sc);
    for (int g = 0; g < 6; ++g)
        pb->SetValue(PB_RADIAL + g, t, g == 2 ? 1 : 0);
    Evaluate(map, t, sc);
    Line("particle queries %u", static_cast<unsigned>(particles.queries.size()));
    for (const auto& q : particles.queries)
        Line(" kind %d time %ld particle %d", static_cast<int>(q.kind), static_cast<long>(q.t), q.i);
    sc.evalObject = &plain;
    sc.mtlNum = 0;

    Line("== viewport");
    Line("SupportTexDisplay %d", map->SupportTexDisplay());
    sim::shading::TexHandleMakerImpl maker(64);
    const int bitmapsBefore = sim::shading::BitmapsCreated();
    DWORD handle = map->GetActiveTexHandle(t, maker);
    DWORD again = map->GetActiveTexHandle(t, maker);
    sim::shading::TexHandleImpl* th = sim::shading::FindTexHandle(handle);
    Line("handle kept %d bitmaps made %d deleted %d", handle == again ? 1 : 0,
         sim::shading::BitmapsCreated() - bitmapsBefore, sim::shading::BitmapsDeleted());
    if (th)
        Line("texture %dx%d hash %08" PRIx32, th->width, th->height,
             Hash(th->pixels.data(), th->pixels.size() * sizeof(BMM_Color_64)));
    PartID all = PART_ALL;
    map->NotifyRefChanged(FOREVER, map->GetReference(0), all, REFMSG_DISCARD_TEXHANDLE);
    Line("after discard: deleted %d", th ? static_cast<int>(th->deleted) : -1);

    Line("== scene stream");
    std::vector<uint8_t> bytes = Saved(map);
    Bytes("bytes", bytes);
    sim::scene::MemoryLoad load(bytes);
    Line("Load result %d", loaded->Load(&load));
    Line("loaded saves the same %d", Saved(loaded) == bytes ? 1 : 0);

    Line("== clone");
    sim::graph::RemapDirImpl remap;
    Texmap* copy = static_cast<Texmap*>(map->Clone(remap));
    Line("Clone made %d, through the directory %d, block its own %d", copy ? 1 : 0,
         remap.NumClones(), copy && Block(copy) != pb ? 1 : 0);
    if (copy) {
        Line("clone saves the same %d", Saved(copy) == bytes ? 1 : 0);
        Evaluate(copy, t, sc);
    }

    Line("== undo");
    theHold.Begin();
    pb->SetValue(PB_INTENSITY, t, 0.5f);
    Line("Holding %d", theHold.Holding());
    theHold.Cancel();
    Interval valid = FOREVER;
    float intensity = 0.0f;
    pb->GetValue(PB_INTENSITY, t, intensity, valid);
    Line("after Cancel intensity %08" PRIx32, Bits(intensity));
    theHold.Begin();
    pb->SetValue(PB_INTENSITY, t, 0.5f);
    theHold.Accept("Parameter Change");
    std::vector<std::string> steps = sim::graph::UndoStepNames();
    Line("steps %u last %s", static_cast<unsigned>(steps.size()), steps.empty() ? "" : steps.back().c_str());
    Line("Undo %d", sim::graph::Undo() ? 1 : 0);
    pb->GetValue(PB_INTENSITY, t, intensity, valid);
    Line("after Undo intensity %08" PRIx32, Bits(intensity));

    Interface(map, pb, gradientFile);

    Line("== reset");
    map->Reset();
    Parameters(map, Block(map));
    Evaluate(map, t, sc);

    map->DeleteThis();
    loaded->DeleteThis();
    if (copy)
        copy->DeleteThis();
    Line("reference makers left %d", sim::graph::LiveReferenceMakers() - makersBefore);
    return 0;
}
