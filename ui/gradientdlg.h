#pragma once
// The map's Setup dialog in the material editor: the "Sombril Setup" page
// with the gradient editor window inside it.
#include <cstdint>

#include "host/maxtypes.h"
#include "host/mtledit.h"
#include "texmap/page.h"

class GradientTexmap;
struct KeyTable;
class ISpinnerControl;
class IColorSwatch;

class GradientDlg : public ParamDlg, public GradientPage {
public:
    HWND hwMtlEdit;           // the material editor's window
    IMtlParams* ip;           // the material editor
    GradientTexmap* theTex;   // the map being edited; null once it went
    HWND hPanel;              // the Setup page
    HWND hEditor;             // the gradient editor window inside the page
    ISpinnerControl* iIntensity;
    IColorSwatch* cs[2];      // colour 1 and colour 2
    TimeValue curTime;        // the time values are shown and set at
    ParamDlg* uvGenDlg;       // the coordinate generator's dialog; null for a map without one
    int32_t isActive;         // 1 while the page or the editor handles a message
    int32_t valid;            // 0: reload the controls at the page's next paint

    // Opens the coordinate generator's dialog, then adds the Setup page with
    // the editor inside it.
    GradientDlg(HWND mtlEdit, IMtlParams* imp, GradientTexmap* map);
    GradientDlg(const GradientDlg&) = delete;
    GradientDlg& operator=(const GradientDlg&) = delete;

    Class_ID ClassID() override;
    // Edits another Sombril map; anything else is reported and not taken.
    void SetThing(ReferenceTarget* m) override;
    ReferenceTarget* GetThing() override;
    void SetTime(TimeValue t) override;
    void ReloadDialog() override;
    // Lets go of the map and the control interfaces and frees the dialog;
    // the material editor removes the page.
    void DeleteThis() override;
    void ActivateDlg(BOOL onOff) override;

    // The page's messages, with isActive set by SetupDlgProc.
    BOOL PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The controls from the map, brought up to date at curTime.
    void LoadControls();
    // The captions of the two sub-map buttons.
    void ShowSubMapNames() override;
    // The viewport texture dropped, the material editor's sample re-rendered
    // and the editor repainted.
    void UpdateDisplay();
    // Marks the controls stale and has the page repainted (without erasing),
    // which reloads them.
    void Invalidate() override;
    // The editor window invalidated without erasing.
    void RepaintEditor() override;
    // isActive, as the map asks it.
    bool IsHandlingMessage() override;
    // theTex cleared, the generator's dialog closed.
    void MapGone() override;

    // The key table of the map being edited, for the editor and the
    // key-colour and file commands, which change it.
    KeyTable& Keys() const;

private:
    ~GradientDlg() override;
    // The steps of PageProc: the page's first message, a button, the
    // intensity spinner and its field, the two colour swatches.
    void InitPage(HWND hwnd);
    void Command(HWND hwnd, int id);
    void SpinnerMessage(UINT msg, int id, int flag);
    void SwatchMessage(UINT msg, int id, int flag);
    // The page from resource 1038 and the editor window placed inside it.
    void AddPage();
    // Hands back the spinner and swatch interfaces of the page.
    void ReleaseControls();
};

// The page's dialog procedure, handed to AddRollupPage.
INT_PTR CALLBACK SetupDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

