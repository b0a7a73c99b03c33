#include "sim/graph/records.h"

#include "host/utilities.h"
#include "sim/ui/controls_impl.h"
#include "sim/internal.h"

namespace {

struct Records {
    std::vector<sim::AssertRecord> asserts;
    int initCustomControlsCalls = 0;
    HINSTANCE initCustomControlsInstance = nullptr;
};

Records& State()
{
    static Records records;
    return records;
}

} // namespace

// The host reports and carries on; the record is all a test needs.
void assert1(int line, const char* file) { State().asserts.push_back({line, file ? file : ""}); }

// Counted, and the custom control window classes ("SpinnerControl",
// "CustEdit", "ColorSwatch") registered for hInst (sim/ui/controls.h).
void InitCustomControls(HINSTANCE hInst)
{
    ++State().initCustomControlsCalls;
    State().initCustomControlsInstance = hInst;
    sim::detail::RegisterCustomControlClasses(hInst);
}

namespace sim {

const std::vector<AssertRecord>& AssertRecords() { return State().asserts; }
void ClearAssertRecords() { State().asserts.clear(); }
int InitCustomControlsCalls() { return State().initCustomControlsCalls; }
HINSTANCE InitCustomControlsInstance() { return State().initCustomControlsInstance; }

namespace {

const detail::HostStateReset theRecordsReset([] { State() = Records(); });

} // namespace
} // namespace sim
