#include "sim/graph/records.h"

#include "host/utilities.h"
#include "sim/statereset.h"

namespace {

struct Records {
    std::vector<sim::graph::AssertRecord> asserts;
};

Records& State()
{
    static Records records;
    return records;
}

} // namespace

// The host reports and carries on; the record is all a test needs.
void assert1(int line, const char* file) { State().asserts.push_back({line, file ? file : ""}); }

namespace sim::graph {

const std::vector<AssertRecord>& AssertRecords() { return State().asserts; }
void ClearAssertRecords() { State().asserts.clear(); }

namespace {

const HostStateReset theRecordsReset([] { State() = Records(); });

} // namespace
} // namespace sim::graph
