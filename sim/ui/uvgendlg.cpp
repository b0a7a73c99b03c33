#include "sim/ui/uvgendlg.h"

#include "host/customcontrols.h"
#include "host/undo.h"
#include "sim/statereset.h"
#include "sim/ui/mtleditor.h"

namespace sim::ui {

namespace {

// The list is a function-local static, so it is constructed on first use, whatever the order of
// static initialisation.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A dialog template in memory, laid out as the resource compiler lays it
// out: words, strings as 16-bit characters, each item on a 32-bit boundary.
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, WORD items, short cx, short cy)
    {
        Dword(style);
        Dword(0); // extended style
        words.push_back(items);
        Coords(0, 0, cx, cy);
        words.push_back(0); // no menu
        words.push_back(0); // the standard dialog class
        String("");         // no caption
        words.push_back(8); // point size, then the face (DS_SETFONT)
        String("MS Sans Serif");
    }

    // An item of a predefined class (0x0082 static) or, with atom 0, of the
    // class named.
    void Item(DWORD style, short x, short y, short cx, short cy, int id, WORD atom,
              const char* className, const char* text)
    {
        // Words are 16 bits, so an odd count means the next item would start off a 32-bit
        // boundary. The header takes 27 words with this font name, so the first item gets one
        // padding word and starts at word 28.
        if (words.size() % 2)
            words.push_back(0);
        Dword(style);
        Dword(0);
        Coords(x, y, cx, cy);
        words.push_back(static_cast<WORD>(id));
        if (atom) {
            // 0xFFFF announces that an ordinal follows in place of a class name.
            words.push_back(0xFFFF);
            words.push_back(atom);
        } else {
            String(className);
        }
        String(text);
        words.push_back(0); // no creation data
    }

    // The pointer leads into the vector, so it holds only while the builder lives and gains no
    // more words.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words.data()); }

private:
    void Dword(DWORD d)
    {
        words.push_back(LOWORD(d));
        words.push_back(HIWORD(d));
    }
    void Coords(short x, short y, short cx, short cy)
    {
        words.push_back(static_cast<WORD>(x));
        words.push_back(static_cast<WORD>(y));
        words.push_back(static_cast<WORD>(cx));
        words.push_back(static_cast<WORD>(cy));
    }
    void String(const char* s)
    {
        // The cast to unsigned char keeps characters above 0x7F from being sign-extended into
        // 0xFFxx words.
        for (; *s; ++s)
            words.push_back(static_cast<unsigned char>(*s));
        words.push_back(0);
    }

    std::vector<WORD> words;
};

const WORD STATIC_ATOM = 0x0082;

struct Setting {
    const char* label; // the row's label, on the U column's row only
    short x, y;        // the edit field; its spinner stands right of it
    float min, max, scale;
};
const Setting SETTINGS[shading::UVGEN_NUM_PARAMS] = {
    {"Offset:", 46, 15, -100.0f, 100.0f, 0.01f},
    {nullptr, 100, 15, -100.0f, 100.0f, 0.01f},
    {"Tiling:", 46, 29, -100.0f, 100.0f, 0.01f},
    {nullptr, 100, 29, -100.0f, 100.0f, 0.01f},
    {"Angle:", 46, 43, -360.0f, 360.0f, 0.1f},
};

const DLGTEMPLATE* PageTemplate()
{
    static const TemplateBuilder page = [] {
        const DWORD child = WS_CHILD | WS_VISIBLE;
        TemplateBuilder b(child | DS_SETFONT | DS_CONTROL, 2 + 3 + 2 * shading::UVGEN_NUM_PARAMS, 217, 58);
        b.Item(child | SS_CENTER, 46, 4, 36, 8, IDC_STATIC, STATIC_ATOM, nullptr, "U");
        b.Item(child | SS_CENTER, 100, 4, 36, 8, IDC_STATIC, STATIC_ATOM, nullptr, "V");
        for (int i = 0; i < shading::UVGEN_NUM_PARAMS; ++i) {
            const Setting& s = SETTINGS[i];
            if (s.label)
                b.Item(child | SS_RIGHT, 4, static_cast<short>(s.y + 1), 38, 8, IDC_STATIC,
                       STATIC_ATOM, nullptr, s.label);
            b.Item(child | WS_TABSTOP, s.x, s.y, 28, 10, UVGEN_DLG_CONTROLS[i].edit, 0, "CustEdit",
                   "");
            b.Item(child, static_cast<short>(s.x + 29), s.y, 7, 10, UVGEN_DLG_CONTROLS[i].spin, 0,
                   "SpinnerControl", "");
        }
        return b;
    }();
    return page.Get();
}

class UVGenDlg : public ParamDlg {
public:
    UVGenDlg(shading::StdUVGen* g, IMtlParams* imp)
        : gen(g), ip(imp), hPanel(nullptr), curTime(imp ? imp->GetTime() : 0),
          spin()
    {
    }

    Class_ID ClassID() override { return shading::STDUVGEN_CLASS_ID; }

    void SetThing(ReferenceTarget* m) override
    {
        Calls().push_back("SetThing");
        // Told by class: objects of a library built without run-time type
        // information carry none.
        if (!m || m->SuperClassID() != UVGEN_CLASS_ID || m->ClassID() != shading::STDUVGEN_CLASS_ID)
            return;
        gen = static_cast<shading::StdUVGen*>(m);
        LoadControls();
    }

    ReferenceTarget* GetThing() override { return gen; }

    void SetTime(TimeValue t) override
    {
        Calls().push_back("SetTime " + std::to_string(t));
        if (t == curTime)
            return;
        curTime = t;
        LoadControls();
    }

    void ReloadDialog() override
    {
        Calls().push_back("ReloadDialog");
        LoadControls();
    }

    void DeleteThis() override
    {
        Calls().push_back("DeleteThis");
        // Iterates by reference so that the null is stored in the array itself. The spinners are
        // released before the page that holds their windows is deleted.
        for (ISpinnerControl*& s : spin) {
            ReleaseISpinner(s);
            s = nullptr;
        }
        if (hPanel) {
            // With the user data cleared, messages that arrive while the page is being removed get
            // FALSE from PageProc and do not reach this object.
            SetWindowLongPtrA(hPanel, GWLP_USERDATA, 0);
            if (ip)
                ip->DeleteRollupPage(hPanel);
        }
        delete this;
    }

    void ActivateDlg(BOOL onOff) override { Calls().push_back("ActivateDlg " + std::to_string(onOff)); }

    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no user data yet and get FALSE.
    static INT_PTR CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        UVGenDlg* d;
        if (msg == WM_INITDIALOG) {
            d = reinterpret_cast<UVGenDlg*>(lParam);
            d->hPanel = hwnd;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, lParam);
        } else {
            d = reinterpret_cast<UVGenDlg*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        }
        return d ? d->Handle(hwnd, msg, wParam, lParam) : FALSE;
    }

private:
    ~UVGenDlg() override {}

    INT_PTR Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        switch (msg) {
        case WM_INITDIALOG:
            for (int i = 0; i < shading::UVGEN_NUM_PARAMS; ++i) {
                const Setting& s = SETTINGS[i];
                spin[i] = SetupFloatSpinner(hwnd, UVGEN_DLG_CONTROLS[i].spin,
                                            UVGEN_DLG_CONTROLS[i].edit, s.min, s.max, 0.0f,
                                            s.scale);
            }
            LoadControls();
            return TRUE;
        case CC_SPINNER_BUTTONDOWN:
            theHold.Begin();
            return FALSE;
        case CC_SPINNER_CHANGE: {
            if (!theHold.Holding())
                theHold.Begin();
            int i = SettingOf(LOWORD(wParam));
            if (i >= 0 && spin[i] && gen && gen->pblock)
                gen->pblock->SetValue(i, curTime, spin[i]->GetFVal());
            return FALSE;
        }
        case CC_SPINNER_BUTTONUP:
            if (HIWORD(wParam))
                theHold.Accept("Parameter Change");
            else
                theHold.Cancel();
            if (ip)
                ip->MtlChanged();
            return FALSE;
        case WM_CUSTEDIT_ENTER:
            theHold.Accept("Parameter Change");
            if (ip)
                ip->MtlChanged();
            return FALSE;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            if (ip)
                ip->RollupMouseMessage(hwnd, msg, wParam, lParam);
            return FALSE;
        default:
            return FALSE;
        }
    }

    static int SettingOf(int spinId)
    {
        for (int i = 0; i < shading::UVGEN_NUM_PARAMS; ++i)
            if (UVGEN_DLG_CONTROLS[i].spin == spinId)
                return i;
        return -1;
    }

    void LoadControls()
    {
        if (!gen || !gen->pblock)
            return;
        for (int i = 0; i < shading::UVGEN_NUM_PARAMS; ++i) {
            float v = 0.0f;
            Interval scratch;
            gen->pblock->GetValue(i, curTime, v, scratch);
            if (spin[i])
                spin[i]->SetValue(v, FALSE);
        }
    }

    shading::StdUVGen* gen;
    IMtlParams* ip;
    HWND hPanel;
    TimeValue curTime;
    ISpinnerControl* spin[shading::UVGEN_NUM_PARAMS];
};

} // namespace

// The page lives in the material editor's rollup, so hwMtlEdit is not needed.
ParamDlg* CreateUVGenDlg(shading::StdUVGen* gen, HWND, IMtlParams* imp)
{
    UVGenDlg* d = new UVGenDlg(gen, imp);
    // Every IMtlParams this host hands out is its material editor.
    if (MaterialEditor* me = static_cast<MaterialEditor*>(imp))
        me->AddRollupPageIndirect(PageTemplate(), UVGenDlg::PageProc, "Coordinates",
                                  reinterpret_cast<LPARAM>(d));
    return d;
}

// Returns the live list, so later dialog calls and clearing show through a reference the caller
// keeps.
const std::vector<std::string>& UVGenDlgCalls() { return Calls(); }
void ClearUVGenDlgCalls() { Calls().clear(); }

namespace {

const HostStateReset theCallsReset(&ClearUVGenDlgCalls);

} // namespace
} // namespace sim::ui

// The generator's own page: the coordinate generator is below the user
// interface, so its dialog is made here.
ParamDlg* sim::shading::StdUVGen::CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp)
{
    return sim::ui::CreateUVGenDlg(this, hwMtlEdit, imp);
}
