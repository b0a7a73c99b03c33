#pragma once
// The material editor as a map's parameter dialog sees it.
#include "host/maxtypes.h"
#include "host/references.h"

class CORE_API IMtlParams {
public:
    // Re-renders the material editor's sample of the edited material.
    virtual void MtlChanged() = 0;
    // Adds a rollup page made from dialog template `dlgTemplate` of hInst;
    // `param` reaches the page's WM_INITDIALOG. Answers the page's window.
    virtual HWND AddRollupPage(HINSTANCE hInst, const char* dlgTemplate, DLGPROC dlgProc,
                               const char* title, LPARAM param = 0, DWORD flags = 0) = 0;
    virtual void DeleteRollupPage(HWND hRollup) = 0;
    // Lets the rollup scroll when the mouse is dragged on a page's background.
    virtual void RollupMouseMessage(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual TimeValue GetTime() = 0;

protected:
    virtual ~IMtlParams();
};

// A map's or coordinate generator's dialog in the material editor.
class CORE_API ParamDlg {
public:
    virtual Class_ID ClassID() = 0;
    virtual void SetThing(ReferenceTarget* m) = 0;
    virtual ReferenceTarget* GetThing() = 0;
    virtual void SetTime(TimeValue t) = 0;
    virtual void ReloadDialog() = 0;
    virtual void DeleteThis() = 0;
    virtual void ActivateDlg(BOOL onOff) = 0;
    // Which sub-map or sub-material a window of the dialog stands for, -1
    // for none; and a hook for host commands. Most dialogs keep these.
    virtual int FindSubTexFromHWND(HWND hwnd);
    virtual int FindSubMtlFromHWND(HWND hwnd);
    virtual INT_PTR Execute(int cmd, ULONG_PTR arg1 = 0, ULONG_PTR arg2 = 0, ULONG_PTR arg3 = 0);

protected:
    virtual ~ParamDlg();
};

// Posted to the material editor's window to open sub-map wParam of the map in lParam.
const UINT WM_OPEN_SUBMAP = 0x4402;
