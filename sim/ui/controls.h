#pragma once
// The host's custom controls (host/customcontrols.h) as tests and the tool
// drive and read them.
//
// The controls are window classes, registered by InitCustomControls (and by
// the material editor for the host's own pages): "SpinnerControl",
// "CustEdit" and "ColorSwatch". Their state lives with the window; the
// interfaces that SetupFloatSpinner and GetIColorSwatch hand out are handles
// on it, freed by ReleaseISpinner / ReleaseIColorSwatch. A handle whose
// window is gone answers 0 and does nothing.
//
// Notifications go to the control's parent window with wParam =
// MAKEWPARAM(control id, flag) and lParam = the control's window, in the
// order a person's actions produce them:
//
//   spinner drag     CC_SPINNER_BUTTONDOWN (flag 0),
//                    CC_SPINNER_CHANGE (flag 1: dragging) per value,
//                    CC_SPINNER_BUTTONUP (flag 1 released, 0 cancelled; a
//                    cancelled drag first puts the starting value back)
//   typed + Enter    the spinner takes the value: CC_SPINNER_CHANGE (flag 0)
//                    from the spinner, then WM_CUSTEDIT_ENTER (flag 0) from
//                    the edit field
//   swatch drag      CC_COLOR_BUTTONDOWN (flag 0),
//                    CC_COLOR_CHANGE (flag 0: still dragging) per colour,
//                    then on release CC_COLOR_CHANGE (flag 1) with the last
//                    colour and CC_COLOR_BUTTONUP (flag 1); on cancel the
//                    starting colour is put back and CC_COLOR_BUTTONUP (0)
//   swatch pick      CC_COLOR_CHANGE (flag 1): a colour set in one step
//   SetValue/SetColor with notify: CC_SPINNER_CHANGE / CC_COLOR_CHANGE (0)
//
// Spinner values are kept within the limits (every path, SetValue too). The
// linked edit field shows the value with three decimals, trailing zeros
// dropped down to one ("0.001", "0.01", "1.0", "-1.0"); typed text is taken
// when it is one finite number (leading and trailing blanks allowed),
// otherwise the field shows the value again and no CC_SPINNER_CHANGE is sent
// (WM_CUSTEDIT_ENTER still is). GetIVal truncates toward zero.
//
// Painting (not meant to be compared pixel for pixel): a one-pixel black
// frame filled light grey with a black middle line (spinner), white (edit
// field; its text is not drawn) or the swatch colour.
#include <string>
#include <vector>

#include "host/customcontrols.h"

namespace sim::ui {

struct SpinnerInfo {
    bool exists;      // hwnd is a live spinner
    float value, min, max, scale;
    HWND edit;        // the linked edit field, or null
};

struct SwatchInfo {
    bool exists;      // hwnd is a live colour swatch
    COLORREF colour;
    std::string name; // the title given to GetIColorSwatch
    bool active;      // as Activate last set it; false at first
};

HOSTAPI SpinnerInfo GetSpinnerInfo(HWND spinner);
HOSTAPI SwatchInfo GetSwatchInfo(HWND swatch);

// A drag of the spinner through `values` (each kept within the limits), then
// the release, or with `cancel` the right-click that cancels it. False, and
// nothing sent, when the window is no spinner.
HOSTAPI bool SpinnerDrag(HWND spinner, const std::vector<float>& values, bool cancel = false);

// Types `text` into the edit field, replacing what it shows, and with
// `enter` presses Enter. False when the window is no CustEdit.
HOSTAPI bool TypeInEdit(HWND custEdit, const std::string& text, bool enter = true);

// A drag in the swatch's colour picker through `colours`, then the release
// or, with `cancel`, the cancel. False when the window is no swatch.
HOSTAPI bool SwatchDrag(HWND swatch, const std::vector<COLORREF>& colours, bool cancel = false);
// A colour chosen in one step (typed into the picker).
HOSTAPI bool SwatchPick(HWND swatch, COLORREF colour);

// How often InitCustomControls ran, and the library it was last given
// (null before the first call). ResetHostState clears both.
HOSTAPI int InitCustomControlsCalls();
HOSTAPI HINSTANCE InitCustomControlsInstance();

// Interfaces handed out and not yet released.
HOSTAPI int LiveSpinnerInterfaces();
HOSTAPI int LiveSwatchInterfaces();

} // namespace sim::ui
