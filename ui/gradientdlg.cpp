// The Setup dialog: building the page and the editor, the host's ParamDlg
// operations, and loading the controls from the map.
#include "ui/gradientdlg.h"

#include <new>

#include "host/customcontrols.h"
#include "host/utilities.h"
#include "host/win32.h"
#include "res/resource.h"
#include "texmap/module.h"
#include "texmap/wiremap.h"
#include "ui/editor.h"
#include "ui/pagecontrols.h"
#include "ui/setupface.h"

ParamDlg* GradientTexmap::CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp)
{
    GradientDlg* const dlg = new (std::nothrow) GradientDlg(hwMtlEdit, imp, this);
    if (!dlg)
        return nullptr;
    paramDlg = dlg;
    dlg->LoadControls();
    return dlg;
}

GradientDlg::GradientDlg(HWND mtlEdit, IMtlParams* imp, GradientTexmap* map)
    : hwMtlEdit(mtlEdit), ip(imp), theTex(map), hPanel(nullptr), hEditor(nullptr),
      iIntensity(nullptr), cs{nullptr, nullptr}, curTime(imp->GetTime()), uvGenDlg(nullptr),
      isActive(0), valid(0)
{
    // The coordinate generator's rollup comes before the page; a map whose
    // generator the host dropped has none.
    if (theTex->uvGen)
        uvGenDlg = theTex->uvGen->CreateParamDlg(mtlEdit, imp);
    AddPage();
}

GradientDlg::~GradientDlg() {}

void GradientDlg::AddPage()
{
    // The page's WM_INITDIALOG runs inside AddRollupPage.
    hPanel = ip->AddRollupPage(hInstance, MAKEINTRESOURCEA(IDD_GRADIENT_SETUP), SetupDlgProc,
                               GRADIENT_PAGE_TITLE, reinterpret_cast<LPARAM>(this), 0);
    hEditor = CreateDialogParamA(hInstance, MAKEINTRESOURCEA(IDD_GRADIENT_EDITOR), hPanel,
                                 GradientEditorProc, reinterpret_cast<LPARAM>(this));
    // Over the hidden controls at the top of the page.
    MoveWindow(hEditor, 12, 17, 304, 50, TRUE);
    ShowWindow(hEditor, SW_SHOWNORMAL);
}

Class_ID GradientDlg::ClassID()
{
    return GRADIENT_CLASS_ID;
}

void GradientDlg::SetThing(ReferenceTarget* m)
{
    const bool sameClass = m->ClassID() == GRADIENT_CLASS_ID;
    if (!sameClass)
        assert1(1143, "wiremap");
    const bool texmap = m->SuperClassID() == TEXMAP_CLASS_ID;
    if (!texmap)
        assert1(1144, "wiremap");
    if (!sameClass || !texmap)
        return;

    GradientTexmap* const map = static_cast<GradientTexmap*>(m);
    if (theTex)
        theTex->paramDlg = nullptr;
    theTex = map;
    // The generator's dialog follows the map's generator: it edits the new
    // one, comes for a map that has one (before the new page, as when the
    // dialog opens), and goes for a map that has none.
    if (map->uvGen && uvGenDlg) {
        uvGenDlg->SetThing(map->uvGen);
    } else if (map->uvGen) {
        uvGenDlg = map->uvGen->CreateParamDlg(hwMtlEdit, ip);
    } else if (uvGenDlg) {
        uvGenDlg->DeleteThis();
        uvGenDlg = nullptr;
    }
    map->paramDlg = this;

    // A new page for the new map; the old editor goes with the old page.
    ReleaseControls();
    ip->DeleteRollupPage(hPanel);
    AddPage();
    LoadControls();
}

ReferenceTarget* GradientDlg::GetThing()
{
    return theTex;
}

void GradientDlg::SetTime(TimeValue t)
{
    if (t == curTime)
        return;
    if (uvGenDlg)
        uvGenDlg->SetTime(t);
    curTime = t;
    if (!theTex)
        return;
    Interval scratch;
    theTex->Update(t, scratch);
    LoadControls();
}

void GradientDlg::ReloadDialog()
{
    if (!theTex)
        return;
    Interval scratch;
    theTex->Update(curTime, scratch);
    LoadControls();
}

void GradientDlg::DeleteThis()
{
    if (theTex)
        theTex->paramDlg = nullptr;
    // The material editor removes its pages when it is reset or goes; once
    // the page it was named for is gone, theMtlParams names nothing.
    if (theMtlParams == ip)
        theMtlParams = nullptr;
    ReleaseControls();
    // Page messages from now on find no dialog.
    if (hPanel)
        SetWindowLongPtrA(hPanel, GWLP_USERDATA, 0);
    if (uvGenDlg)
        uvGenDlg->DeleteThis();
    hPanel = nullptr;
    delete this;
}

void GradientDlg::ActivateDlg(BOOL onOff)
{
    cs[0]->Activate(onOff);
    cs[1]->Activate(onOff);
}

void GradientDlg::ReleaseControls()
{
    if (iIntensity)
        ReleaseISpinner(iIntensity);
    for (IColorSwatch*& swatch : cs) {
        if (swatch)
            ReleaseIColorSwatch(swatch);
        swatch = nullptr;
    }
    iIntensity = nullptr;
}

void GradientDlg::LoadControls()
{
    if (!theTex)
        return;
    Interval scratch;
    theTex->Update(curTime, scratch);
    iIntensity->SetValue(theTex->intensity, FALSE);
    SetFunctionButtons(hPanel, *theTex);
    cs[0]->SetColor(WindowsColour(theTex->col1), FALSE);
    cs[1]->SetColor(WindowsColour(theTex->col2), FALSE);
    ShowSubMapNames();
}

void GradientDlg::ShowSubMapNames()
{
    if (!theTex)
        return;
    const int buttons[GRADIENT_NUM_SUBTEX] = {IDC_MAP1, IDC_MAP2};
    for (int i = 0; i < GRADIENT_NUM_SUBTEX; ++i) {
        Texmap* const sub = theTex->subTex[i];
        SetWindowTextA(GetDlgItem(hPanel, buttons[i]),
                       sub ? sub->GetFullName().data() : "[ Undefined ]");
    }
}

void GradientDlg::UpdateDisplay()
{
    if (!theTex)
        return;
    theTex->DiscardTexHandle();
    ip->MtlChanged();
    InvalidateRect(hEditor, nullptr, FALSE);
}

void GradientDlg::Invalidate()
{
    valid = 0;
    InvalidateRect(hPanel, nullptr, FALSE);
}

void GradientDlg::RepaintEditor()
{
    InvalidateRect(hEditor, nullptr, FALSE);
}

bool GradientDlg::IsHandlingMessage()
{
    return isActive != 0;
}

void GradientDlg::MapGone()
{
    theTex = nullptr;
    // The generator goes with the map.
    if (uvGenDlg) {
        uvGenDlg->DeleteThis();
        uvGenDlg = nullptr;
    }
}

KeyTable& GradientDlg::Keys() const
{
    return theTex->keys;
}
