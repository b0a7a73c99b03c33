#pragma once
// The stand-in host's material editor: what a map's parameter dialog sees as
// IMtlParams (host/mtledit.h), with one sample slot and one map shown.
//
// Window. The editor is a top-level window (Window(), the dialogs'
// hwMtlEdit) holding the rollup pages. Pages stand one under another in the
// order they were added, flush left at x 0, the first at y 0 and each next
// one right below the previous page's window, with no gap and no title bar;
// when a page goes, the pages below it move up. The editor window is sized
// to the widest page and the pages' total height.
//
// Showing a map, as the host does. Open(map) calls the map's
// CreateParamDlg(Window(), this) and keeps the dialog; Show(other) re-points
// an open dialog of the same class with SetThing(other), otherwise closes it
// and opens other's. Close() calls the dialog's DeleteThis(), then removes
// the pages still there. SetTime(t) sets the editor's time and passes it to
// the open dialog's SetTime; Activate(onOff) passes onOff to ActivateDlg.
// The dialog works on the map, so close it (or destroy the editor) before
// the shown map is destroyed.
//
// The sample slot. MtlChanged() counts the call and marks the sample stale,
// as do Open, Show and SetChannel; the host re-renders a stale sample when
// it is idle, that is at the end of Pump() once the message queue is empty
// (or at once with RenderSample()). A render runs the shown map's
// Update(GetTime(), interval) as the renderer does, then evaluates the
// SAMPLE_SIZE x SAMPLE_SIZE slot row by row from the top: pixel (x, y) gets
// a sim::shading::SimShadeContext with u = (x + 0.5) / SAMPLE_SIZE, v = 1 - (y + 0.5)
// / SAMPLE_SIZE (each rounded once to a 32-bit float), du = dv = 1 /
// SAMPLE_SIZE, the editor's time, InMtlEditor TRUE and a plain (non-particle)
// object. The diffuse channel stores EvalColor; the bump channel stores
// EvalMono as (m, m, m, 1).
//
// Records for tests: every message from WM_USER up that reaches the editor
// window (such as WM_OPEN_SUBMAP, 0x4402, posted by a sub-map button, once
// Pump() has dispatched it), and every RollupMouseMessage.
#include <memory>
#include <string>
#include <vector>

#include "host/color.h"
#include "host/mtlbase.h"
#include "host/mtledit.h"

namespace sim::shading {
class PlainObject;
}

namespace sim::ui {

class HOSTAPI MaterialEditor : public IMtlParams {
public:
    enum Channel { DIFFUSE, BUMP };
    static const int SAMPLE_SIZE = 32;

    struct Page {
        HWND hwnd;
        std::string title;
        HINSTANCE instance;       // null for a page from an in-memory template
        int templateId;           // the template's resource number, or 0
        std::string templateName; // the template's name, when it has one
        LPARAM param;
        DWORD flags;
    };
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct MouseMessage {
        HWND hDlg;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    MaterialEditor();
    // Closes the shown map's dialog and destroys the window.
    ~MaterialEditor() override;

    HWND Window() const { return hwnd; }

    // IMtlParams. AddRollupPage answers null (and adds nothing) when the
    // dialog cannot be made from the template.
    void MtlChanged() override;
    HWND AddRollupPage(HINSTANCE hInst, const char* dlgTemplate, DLGPROC dlgProc, const char* title,
                       LPARAM param = 0, DWORD flags = 0) override;
    void DeleteRollupPage(HWND hRollup) override;
    void RollupMouseMessage(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) override;
    TimeValue GetTime() override;

    // A page from a dialog template in memory: the host's own pages.
    HWND AddRollupPageIndirect(const DLGTEMPLATE* dlgTemplate, DLGPROC dlgProc, const char* title,
                               LPARAM param = 0, DWORD flags = 0);

    // The map shown and its dialog.
    bool Open(Texmap* map); // false when the map gives no dialog
    void Show(Texmap* map);
    void Close();
    Texmap* Map() const { return map; }
    ParamDlg* Dialog() const { return dlg; }

    void SetTime(TimeValue t);
    void Activate(BOOL onOff);

    void SetChannel(Channel c);
    Channel GetChannel() const { return channel; }

    // Dispatches every queued message (including the paints the queue hands
    // out), then renders the sample if it is stale; repeats until neither is
    // left. Answers the number of messages dispatched.
    int Pump();
    void RenderSample();
    bool SampleStale() const { return stale; }
    // SAMPLE_SIZE * SAMPLE_SIZE pixels, row 0 at the top; empty before the
    // first render.
    const std::vector<AColor>& Sample() const { return sample; }

    int MtlChangedCalls() const { return mtlChangedCalls; }
    int SampleRenders() const { return sampleRenders; }
    const std::vector<Page>& Pages() const { return pages; }
    // The first page with this title, or null.
    HWND FindPage(const std::string& title) const;
    const std::vector<Message>& Messages() const { return messages; }
    const std::vector<MouseMessage>& MouseMessages() const { return mouseMessages; }
    // Forgets both message records and sets both counts to 0.
    void ClearRecords();

    MaterialEditor(const MaterialEditor&) = delete;
    MaterialEditor& operator=(const MaterialEditor&) = delete;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND AddPage(HWND page, HINSTANCE hInst, LPCSTR dlgTemplate, const char* title, LPARAM param,
                 DWORD flags);
    void Layout();

    HWND hwnd;
    TimeValue time;
    Texmap* map;
    ParamDlg* dlg;
    Channel channel;
    bool stale;
    int mtlChangedCalls;
    int sampleRenders;
    std::unique_ptr<shading::PlainObject> sampleObject;
    std::vector<AColor> sample;
    std::vector<Page> pages;
    std::vector<Message> messages;
    std::vector<MouseMessage> mouseMessages;
};

} // namespace sim::ui
