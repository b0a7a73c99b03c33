/*
 * Hosts one map's parameter dialog in a real window and renders a small sample image of the map.
 * Opening a map lets its dialog add pages through the IMtlParams calls, and each page added or
 * removed lays the window out again. Changes do not render directly: they set a shared stale flag,
 * which Pump acts on once the message queue is empty. Messages from WM_USER up that reach the
 * window are kept as records instead of being handled. The editor does not own the map, so the map
 * must outlive its showing.
 */
#include "sim/ui/mtleditor.h"

#include <algorithm>

#include "sim/ui/controls_impl.h"
#include "sim/shading/shadecontext.h"

// ---------------------------------------------------------------- host side

IMtlParams::~IMtlParams() {}

ParamDlg::~ParamDlg() {}
// These are the answers for dialogs that do not override them. No match is -1 and not 0, since 0
// is a valid sub-map index.
int ParamDlg::FindSubTexFromHWND(HWND) { return -1; }
int ParamDlg::FindSubMtlFromHWND(HWND) { return -1; }
INT_PTR ParamDlg::Execute(int, ULONG_PTR, ULONG_PTR, ULONG_PTR) { return 0; }

// ---------------------------------------------------------------- the editor

namespace sim::ui {

namespace {

const char* const EDITOR_CLASS = "SombrilMaterialEditor";

} // namespace

MaterialEditor::MaterialEditor()
    : hwnd(nullptr), time(0), map(nullptr), dlg(nullptr), channel(DIFFUSE), stale(false),
      mtlChangedCalls(0), sampleRenders(0), sampleObject(new shading::PlainObject())
{
    HINSTANCE self = GetModuleHandleA(nullptr);
    // The host's own pages use its controls, whether or not a plug-in has
    // asked for them yet.
    RegisterCustomControlClasses(self);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = self;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = EDITOR_CLASS;
    RegisterClassA(&wc); // fails only when it exists already
    hwnd = CreateWindowExA(0, EDITOR_CLASS, "Material Editor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0,
                           nullptr, nullptr, self, this);
}

MaterialEditor::~MaterialEditor()
{
    // The dialog goes first, while the window it was given still exists. The members are still
    // alive during DestroyWindow, so WndProc can go on using the editor pointer.
    Close();
    DestroyWindow(hwnd);
}

LRESULT CALLBACK MaterialEditor::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The constructor passes `this` as the creation parameter; storing it in the window lets this
    // static procedure find its editor. Messages that arrive before WM_NCCREATE find a null
    // pointer and get the default handling.
    if (msg == WM_NCCREATE || msg == WM_CREATE) {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    MaterialEditor* me = reinterpret_cast<MaterialEditor*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (me && msg >= WM_USER) {
        me->messages.push_back(Message{msg, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void MaterialEditor::MtlChanged()
{
    ++mtlChangedCalls;
    stale = true;
}

HWND MaterialEditor::AddRollupPage(HINSTANCE hInst, const char* dlgTemplate, DLGPROC dlgProc,
                                   const char* title, LPARAM param, DWORD flags)
{
    // The dialog procedure has already run its WM_INITDIALOG when this returns, so during that
    // message the page is not yet in `pages` and FindPage does not find it.
    HWND page = CreateDialogParamA(hInst, dlgTemplate, hwnd, dlgProc, param);
    return AddPage(page, hInst, dlgTemplate, title, param, flags);
}

HWND MaterialEditor::AddRollupPageIndirect(const DLGTEMPLATE* dlgTemplate, DLGPROC dlgProc,
                                           const char* title, LPARAM param, DWORD flags)
{
    HWND page = CreateDialogIndirectParamA(nullptr, dlgTemplate, hwnd, dlgProc, param);
    return AddPage(page, nullptr, nullptr, title, param, flags);
}

HWND MaterialEditor::AddPage(HWND page, HINSTANCE hInst, LPCSTR dlgTemplate, const char* title,
                             LPARAM param, DWORD flags)
{
    if (!page)
        return nullptr;
    Page p{page, title ? title : "", hInst, 0, std::string(), param, flags};
    // A resource number travels in the pointer itself, so it must be told apart before the pointer
    // is read as text: MAKEINTRESOURCE(101) gives templateId 101 and an empty name. In-memory
    // templates arrive here as null and keep 0 and an empty name.
    if (dlgTemplate && IS_INTRESOURCE(dlgTemplate))
        p.templateId = static_cast<int>(reinterpret_cast<ULONG_PTR>(dlgTemplate));
    else if (dlgTemplate)
        p.templateName = dlgTemplate;
    pages.push_back(p);
    ShowWindow(page, SW_SHOW);
    Layout();
    return page;
}

void MaterialEditor::DeleteRollupPage(HWND hRollup)
{
    auto it = std::find_if(pages.begin(), pages.end(),
                           [hRollup](const Page& p) { return p.hwnd == hRollup; });
    if (it == pages.end())
        return;
    // The entry goes before the window, so a nested call for the same page while it is being
    // destroyed finds nothing and returns, and Layout never measures a dead window. `it` is
    // invalid from here on.
    pages.erase(it);
    DestroyWindow(hRollup);
    Layout();
}

HWND MaterialEditor::FindPage(const std::string& title) const
{
    for (const Page& p : pages)
        if (p.title == title)
            return p.hwnd;
    return nullptr;
}

// Stacks the pages using their current window sizes. Pages 100 and 60 high land at y 0 and 100 and
// make the editor 160 high; without pages it shrinks to 0 by 0.
void MaterialEditor::Layout()
{
    int y = 0;
    int width = 0;
    for (const Page& p : pages) {
        RECT r;
        GetWindowRect(p.hwnd, &r);
        int w = r.right - r.left;
        int h = r.bottom - r.top;
        MoveWindow(p.hwnd, 0, y, w, h, TRUE);
        y += h;
        width = std::max(width, w);
    }
    MoveWindow(hwnd, 0, 0, width, y, TRUE);
}

void MaterialEditor::RollupMouseMessage(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    mouseMessages.push_back(MouseMessage{hDlg, message, wParam, lParam});
}

TimeValue MaterialEditor::GetTime() { return time; }

bool MaterialEditor::Open(Texmap* m)
{
    Close();
    // The map is kept even when it gives no dialog, so its sample is still rendered. A null map
    // leaves the sample to be cleared by the next render.
    map = m;
    stale = true;
    if (!map)
        return false;
    dlg = map->CreateParamDlg(hwnd, this);
    return dlg != nullptr;
}

void MaterialEditor::Show(Texmap* other)
{
    if (!dlg || !other || dlg->ClassID() != other->ClassID()) {
        Open(other);
        return;
    }
    dlg->SetThing(other);
    // A dialog that refuses the object goes on showing its own.
    // (Told by super class: a plug-in built without run-time type
    // information carries none.)
    ReferenceTarget* thing = dlg->GetThing();
    // The cast is valid only for a texture map; for another kind of object, or none, no map is
    // shown and the next render empties the sample.
    map = thing && thing->SuperClassID() == TEXMAP_CLASS_ID ? static_cast<Texmap*>(thing) : nullptr;
    stale = true;
}

void MaterialEditor::Close()
{
    // `dlg` is cleared before DeleteThis, so a call back into the editor from the dying dialog
    // cannot reach it or delete it twice.
    if (dlg) {
        ParamDlg* d = dlg;
        dlg = nullptr;
        d->DeleteThis();
    }
    // Removes the pages the dialog left behind. DeleteRollupPage erases the entry it is given, so
    // each pass shortens the list and the loop ends.
    while (!pages.empty())
        DeleteRollupPage(pages.back().hwnd);
    map = nullptr;
}

void MaterialEditor::SetTime(TimeValue t)
{
    // Set before the dialog is told, so that a dialog asking GetTime() from within its SetTime
    // gets the new time.
    time = t;
    stale = true;
    if (dlg)
        dlg->SetTime(t);
}

void MaterialEditor::Activate(BOOL onOff)
{
    if (dlg)
        dlg->ActivateDlg(onOff);
}

void MaterialEditor::SetChannel(Channel c)
{
    channel = c;
    stale = true;
}

int MaterialEditor::Pump()
{
    int dispatched = 0;
    // Rendering runs the map's code, which may post messages or call MtlChanged, so the queue is
    // looked at again after each render. The only way out is an empty queue with a fresh sample.
    // Several changes made before the queue runs dry cost one render.
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
            ++dispatched;
        }
        if (!stale)
            return dispatched;
        RenderSample();
    }
}

void MaterialEditor::RenderSample()
{
    // Cleared before the map runs, so a MtlChanged call made during the render marks the sample
    // stale again and is not lost.
    stale = false;
    if (!map) {
        sample.clear();
        return;
    }
    ++sampleRenders;
    // Update prepares the map for this time and must come before the evaluation below. The
    // validity it reports is not kept, because each render calls Update again.
    Interval valid = FOREVER;
    map->Update(time, valid);
    const int n = SAMPLE_SIZE;
    sample.assign(static_cast<size_t>(n) * n, AColor());
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            shading::SimShadeContext sc;
            // Samples are taken at pixel centres, and v runs upward while rows run downward. With
            // n = 32, pixel (0, 0) gets u = 0.015625 and v = 0.984375, and row 31 gets v =
            // 0.015625. The sums are done in double and rounded once by the cast.
            sc.u = static_cast<float>((x + 0.5) / n);
            sc.v = static_cast<float>(1.0 - (y + 0.5) / n);
            sc.du = sc.dv = static_cast<float>(1.0 / n);
            sc.time = time;
            sc.inMtlEditor = TRUE;
            sc.evalObject = sampleObject.get();
            sc.dPdu = Point3(1.0f, 0.0f, 0.0f);
            sc.dPdv = Point3(0.0f, 1.0f, 0.0f);
            AColor c;
            if (channel == BUMP) {
                float m = map->EvalMono(sc);
                c = AColor(m, m, m, 1.0f);
            } else {
                c = map->EvalColor(sc);
            }
            sample[static_cast<size_t>(y) * n + x] = c;
        }
    }
}

void MaterialEditor::ClearRecords()
{
    // Only the records go; the sample, the stale flag and the pages stay as they are.
    messages.clear();
    mouseMessages.clear();
    mtlChangedCalls = 0;
    sampleRenders = 0;
}

} // namespace sim::ui
