#pragma once
// Live key colours: the host's colour dialog reports every change to this
// callback while it is open.
#include "host/hsvdlg.h"
#include "host/win32.h"

class GradientDlg;

class KeyColorCallback : public HSVCallback {
public:
    KeyColorCallback(HWND editor, const GradientDlg& dlg) : hwnd(editor), page(dlg) {}
    ~KeyColorCallback() override {}
    KeyColorCallback(const KeyColorCallback&) = delete;
    KeyColorCallback& operator=(const KeyColorCallback&) = delete;

    void ButtonDown() override {}
    void ButtonUp(BOOL) override {}
    // The key under the menu of the page's map takes the colour, the editor
    // repaints and the page's material editor is told.
    void ColorChanged(DWORD colour, BOOL) override;
    void BeingDestroyed(IPoint2) override {}

    HWND hwnd;  // the editor that opened the dialog
    const GradientDlg& page; // the page of that editor, whose map is edited
};
