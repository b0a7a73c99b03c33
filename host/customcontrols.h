#pragma once
// The host's custom controls as a dialog uses them: spinners with their edit
// fields, colour swatches and check boxes. InitCustomControls (utilities.h)
// registers their window classes "SpinnerControl", "CustEdit" and
// "ColorSwatch".
#include "host/maxtypes.h"

// Notifications sent to the dialog that owns a control: wParam carries the
// control id in its low word and, where it matters, a flag in its high word
// (the button released, or the change accepted); lParam the control.
const UINT CC_SPINNER_CHANGE = 1624;
const UINT CC_SPINNER_BUTTONDOWN = 1625;
const UINT CC_SPINNER_BUTTONUP = 1626;
const UINT CC_COLOR_CHANGE = 1627;
const UINT CC_COLOR_BUTTONDOWN = 1630;
const UINT CC_COLOR_BUTTONUP = 1631;
const UINT WM_CUSTEDIT_ENTER = 1709;

class CORE_API ISpinnerControl {
public:
    virtual float GetFVal() = 0;
    virtual int GetIVal() = 0;
    virtual void SetScale(float s) = 0;
    virtual void SetLimits(float min, float max, BOOL limitCurValue = TRUE) = 0;
    virtual void SetValue(float v, int notify) = 0;
    virtual void SetValue(int v, int notify) = 0;

protected:
    virtual ~ISpinnerControl();
};

class CORE_API IColorSwatch {
public:
    virtual COLORREF SetColor(COLORREF c, int notify = FALSE) = 0;
    virtual COLORREF GetColor() = 0;
    virtual void Activate(int onOff) = 0;

protected:
    virtual ~IColorSwatch();
};

// Binds the spinner idSpin and its edit field idEdit of dialog hwnd, with
// limits, initial value and drag scale.
CORE_API ISpinnerControl* SetupFloatSpinner(HWND hwnd, int idSpin, int idEdit, float min,
                                           float max, float val, float scale = 0.1f);
CORE_API void ReleaseISpinner(ISpinnerControl* isc);

// The interface of the colour swatch window hw, showing col; `name` titles
// the colour dialog the swatch opens.
CORE_API IColorSwatch* GetIColorSwatch(HWND hw, COLORREF col, const char* name);
CORE_API void ReleaseIColorSwatch(IColorSwatch* ics);

CORE_API void SetCheckBox(HWND hw, int id, BOOL b);
CORE_API BOOL GetCheckBox(HWND hw, int id);
