// The spinner control and its edit field ("SpinnerControl", "CustEdit").
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/ui/controls.h"
#include "sim/ui/controls_impl.h"
#include "sim/ui/windowtable.h"

namespace {

// One spinner's state, kept under its window, with these values until SetupFloatSpinner sets
// others. `scale` is stored and reported, but dragging does not step by it.
struct SpinnerState {
    float value = 0.0f;
    float min = 0.0f;
    float max = 100.0f;
    float scale = 0.1f;
    HWND edit = nullptr;
};

// The field's half of the link. It must agree with SpinnerState::edit, so both are changed only by
// Link and Unlink.
struct EditState {
    HWND spinner = nullptr;
};

// The tables are made on first use and shared by the window procedures, the handles and the test
// functions. A lookup that gives null is how the rest of the code recognises a window that is not
// a live control.
sim::ui::WindowTable<SpinnerState>& Spinners()
{
    static sim::ui::WindowTable<SpinnerState> spinners;
    return spinners;
}

sim::ui::WindowTable<EditState>& Edits()
{
    static sim::ui::WindowTable<EditState> edits;
    return edits;
}

SpinnerState* FindSpinner(HWND hwnd)
{
    return Spinners().Find(hwnd);
}

EditState* FindEdit(HWND hwnd)
{
    return Edits().Find(hwnd);
}

float Clamp(const SpinnerState& s, float v)
{
    if (v < s.min)
        return s.min;
    if (v > s.max)
        return s.max;
    return v;
}

// Three decimals, trailing zeros dropped down to one.
std::string Format(float v)
{
    // The largest float takes 39 digits before the point, so with sign, point, three decimals and
    // terminator it needs 45 characters and fits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s = buf;
    // Stops at the zero right after the point: "1.500" becomes "1.5" and "2.000" becomes "2.0". A
    // value of 0.0004 shows as "0.0", although the spinner keeps it in full.
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.')
        s.pop_back();
    return s;
}

void ShowValue(const SpinnerState& s)
{
    if (s.edit)
        SetWindowTextA(s.edit, Format(s.value).c_str());
}

// One finite number, blanks around it allowed.
bool ParseNumber(const std::string& text, float& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod skips leading blanks itself and leaves `end` at the start when it finds no number, as
    // for an empty field. What follows the number may only be blanks, so "12abc" and "1 2" are
    // refused.
    double d = std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    // Tested after narrowing, because 1e39 is finite as a double but not as a float. The test also
    // refuses "inf" and "nan", which strtod accepts.
    float f = static_cast<float>(d);
    if (!std::isfinite(f))
        return false;
    out = f;
    return true;
}

std::string WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthA(hwnd);
    // One character more than the text, for the terminator GetWindowTextA writes; the resize drops
    // it again.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(hwnd, &s[0], n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

// Each side is cleared only if it still points at the other, so a newer link of either window
// survives, and it works when one of the two is already gone.
void Unlink(HWND spinner, HWND edit)
{
    if (SpinnerState* s = FindSpinner(spinner))
        if (s->edit == edit)
            s->edit = nullptr;
    if (EditState* e = FindEdit(edit))
        if (e->spinner == spinner)
            e->spinner = nullptr;
}

// Keeps links one to one by dropping the old partners of both sides first. With A linked to x and
// B to y, Link(A, y) leaves x and B without partners. If `edit` is no edit field, the spinner
// still loses its old link and ends with none.
void Link(HWND spinner, HWND edit)
{
    SpinnerState* s = FindSpinner(spinner);
    if (!s)
        return;
    if (s->edit)
        Unlink(spinner, s->edit);
    EditState* e = FindEdit(edit);
    if (!e)
        return;
    if (e->spinner)
        Unlink(e->spinner, edit);
    s->edit = edit;
    e->spinner = spinner;
    ShowValue(*s);
}

// Holds only the window and looks the state up on each call, so several handles on one spinner see
// the same value, and none keeps a pointer to state that has gone.
class SpinnerHandle : public ISpinnerControl {
public:
    explicit SpinnerHandle(HWND w) : hwnd(w) {}
    ~SpinnerHandle() override {}

    float GetFVal() override
    {
        SpinnerState* s = FindSpinner(hwnd);
        return s ? s->value : 0.0f;
    }
    int GetIVal() override
    {
        SpinnerState* s = FindSpinner(hwnd);
        return s ? static_cast<int>(s->value) : 0;
    }
    void SetScale(float sc) override
    {
        if (SpinnerState* s = FindSpinner(hwnd))
            s->scale = sc;
    }
    void SetLimits(float mn, float mx, BOOL limitCurValue) override
    {
        SpinnerState* s = FindSpinner(hwnd);
        if (!s)
            return;
        s->min = mn;
        s->max = mx;
        // Without limitCurValue a value outside the new limits stays until the next value is set.
        if (limitCurValue) {
            s->value = Clamp(*s, s->value);
            ShowValue(*s);
        }
    }
    void SetValue(float v, int notify) override
    {
        SpinnerState* s = FindSpinner(hwnd);
        if (!s)
            return;
        // The value and the text are updated before the parent is told, so its handler reads the
        // new value. `s` must not be used after the notification, as the handler may destroy the
        // spinner.
        s->value = Clamp(*s, v);
        ShowValue(*s);
        if (notify)
            sim::ui::NotifyParent(hwnd, CC_SPINNER_CHANGE, 0);
    }
    void SetValue(int v, int notify) override { SetValue(static_cast<float>(v), notify); }

private:
    HWND hwnd;
};

// The handles given out and not yet released; both the live count and the check in ReleaseISpinner
// rest on it.
sim::ui::HandleSet<ISpinnerControl>& Handles()
{
    static sim::ui::HandleSet<ISpinnerControl> handles;
    return handles;
}

} // namespace

namespace sim::ui {

LRESULT CALLBACK SpinnerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        Spinners().Add(hwnd);
        return 0;
    case WM_DESTROY:
        // Unlinked while the table entry can still name the field; otherwise the field would keep
        // pointing at a dead spinner.
        if (SpinnerState* s = FindSpinner(hwnd))
            if (s->edit)
                Unlink(hwnd, s->edit);
        Spinners().Remove(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased, since PaintControl fills the whole area anyway.
        return 1;
    case WM_PAINT:
        PaintControl(hwnd, RGB(0xC0, 0xC0, 0xC0), true);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK CustEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        Edits().Add(hwnd);
        return 0;
    case WM_DESTROY:
        if (EditState* e = FindEdit(hwnd))
            if (e->spinner)
                Unlink(e->spinner, hwnd);
        Edits().Remove(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintControl(hwnd, RGB(0xFF, 0xFF, 0xFF), false);
        return 0;
    default:
        // The field's text is kept by the default handling of WM_SETTEXT and WM_GETTEXT, so those
        // messages must go on reaching it.
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}


SpinnerInfo GetSpinnerInfo(HWND spinner)
{
    SpinnerState* s = FindSpinner(spinner);
    if (!s)
        return SpinnerInfo{false, 0.0f, 0.0f, 0.0f, 0.0f, nullptr};
    return SpinnerInfo{true, s->value, s->min, s->max, s->scale, s->edit};
}

bool SpinnerDrag(HWND spinner, const std::vector<float>& values, bool cancel)
{
    if (!FindSpinner(spinner))
        return false;
    // Taken before the first notification, so a cancel also undoes a value that the parent sets on
    // CC_SPINNER_BUTTONDOWN.
    float start = FindSpinner(spinner)->value;
    NotifyParent(spinner, CC_SPINNER_BUTTONDOWN, 0);
    for (float v : values) {
        // The parent may have destroyed the spinner meanwhile.
        SpinnerState* s = FindSpinner(spinner);
        if (!s)
            return true;
        // With limits 0 to 10, start 5 and values 7 and 12, the parent is told of 7 and then 10. A
        // cancel puts 5 back with no further CC_SPINNER_CHANGE, so the parent has to read it on
        // CC_SPINNER_BUTTONUP.
        s->value = Clamp(*s, v);
        ShowValue(*s);
        NotifyParent(spinner, CC_SPINNER_CHANGE, 1);
    }
    SpinnerState* s = FindSpinner(spinner);
    if (!s)
        return true;
    if (cancel) {
        s->value = start;
        ShowValue(*s);
    }
    NotifyParent(spinner, CC_SPINNER_BUTTONUP, cancel ? 0 : 1);
    return true;
}

bool TypeInEdit(HWND custEdit, const std::string& text, bool enter)
{
    if (!FindEdit(custEdit))
        return false;
    SetWindowTextA(custEdit, text.c_str());
    // Without Enter only the text changes; the spinner keeps its value, and the next ShowValue
    // overwrites what was typed.
    if (!enter)
        return true;
    // Enter: the linked spinner takes what the field holds.
    HWND spinner = FindEdit(custEdit)->spinner;
    if (SpinnerState* s = spinner ? FindSpinner(spinner) : nullptr) {
        float v;
        if (ParseNumber(WindowText(custEdit), v)) {
            s->value = Clamp(*s, v);
            ShowValue(*s);
            NotifyParent(spinner, CC_SPINNER_CHANGE, 0);
        } else {
            ShowValue(*s);
        }
    }
    // Looked up again because the parent may have destroyed the field while handling
    // CC_SPINNER_CHANGE.
    if (FindEdit(custEdit))
        NotifyParent(custEdit, WM_CUSTEDIT_ENTER, 0);
    return true;
}

int LiveSpinnerInterfaces() { return Handles().Size(); }

} // namespace sim::ui

// ---------------------------------------------------------------- host side

ISpinnerControl::~ISpinnerControl() {}

ISpinnerControl* SetupFloatSpinner(HWND hwnd, int idSpin, int idEdit, float min, float max,
                                   float val, float scale)
{
    HWND spinner = GetDlgItem(hwnd, idSpin);
    if (!FindSpinner(spinner))
        return nullptr;
    // The order matters: linking first lets SetValue show the value in the field, and the limits
    // must be in place before `val` is clamped. With limits 1 to 5, a `val` of 9 becomes 5 and the
    // field shows "5.0". None of these steps notifies the parent.
    Link(spinner, GetDlgItem(hwnd, idEdit));
    SpinnerHandle* h = new SpinnerHandle(spinner);
    Handles().Insert(h);
    h->SetLimits(min, max, FALSE);
    h->SetScale(scale);
    h->SetValue(val, FALSE);
    return h;
}

// Frees the handle only; the spinner keeps its value, limits and link, and other handles on it go
// on working.
void ReleaseISpinner(ISpinnerControl* isc)
{
    // Only handles this host gave out are freed; anything else is ignored.
    if (Handles().Erase(isc))
        delete static_cast<SpinnerHandle*>(isc);
}
