#pragma once
// What the stand-in host records of the plug-in's calls to its small
// services, for tests and the tool.
#include <string>
#include <vector>

#include "host/maxtypes.h"

namespace sim::graph {

// One assert1 report.
struct AssertRecord {
    int line;
    std::string file;
};

// Every assert1 report since the last clear, oldest first.
HOSTAPI const std::vector<AssertRecord>& AssertRecords();
HOSTAPI void ClearAssertRecords();

} // namespace sim::graph
