#include "sim/graph/undo.h"

#include <memory>
#include <utility>

#include "sim/statereset.h"

RestoreObj::~RestoreObj() {}

namespace {

struct Step {
    std::string name;
    std::vector<std::unique_ptr<RestoreObj>> records;
};

// Restores records newest first.
void RestoreAll(std::vector<std::unique_ptr<RestoreObj>>& records, int isUndo)
{
    // The test comes before the decrement, so three records run as 2, 1, 0 and an empty list is
    // not entered.
    for (size_t i = records.size(); i-- > 0;)
        records[i]->Restore(isUndo);
}

} // namespace

struct HostHoldData {
    int depth = 0;
    std::vector<std::unique_ptr<RestoreObj>> held;
    std::vector<Step> steps;

    static HostHoldData& Of(Hold& h) { return *h.data; }
};

Hold theHold;

Hold::Hold() : data(new HostHoldData) {}
Hold::~Hold() { delete data; }

BOOL Hold::Holding() { return data->depth > 0; }

void Hold::Begin() { ++data->depth; }

void Hold::Put(RestoreObj* rob)
{
    std::unique_ptr<RestoreObj> owned(rob);
    if (Holding())
        data->held.push_back(std::move(owned));
}

void Hold::Accept(const char* name)
{
    if (data->depth == 0)
        return;
    // Begin, Begin, Accept leaves depth at 1 and keeps collecting; the name given to the inner
    // Accept is dropped.
    if (--data->depth > 0)
        return;
    if (data->held.empty())
        return;
    data->steps.push_back({name ? name : "", std::move(data->held)});
    data->held.clear();
}

void Hold::Cancel()
{
    if (data->depth == 0)
        return;
    data->depth = 0;
    // Taken out first: a restore that changes values while we still hold
    // would record itself again.
    std::vector<std::unique_ptr<RestoreObj>> held = std::move(data->held);
    data->held.clear();
    RestoreAll(held, FALSE);
}

namespace sim::graph {

std::vector<std::string> UndoStepNames()
{
    std::vector<std::string> names;
    for (const Step& s : HostHoldData::Of(theHold).steps)
        names.push_back(s.name);
    return names;
}

bool Undo()
{
    std::vector<Step>& steps = HostHoldData::Of(theHold).steps;
    if (steps.empty())
        return false;
    // The step leaves the list before its records run, so a Restore that looks at the steps no
    // longer finds it there.
    Step step = std::move(steps.back());
    steps.pop_back();
    RestoreAll(step.records, TRUE);
    return true;
}

void ClearUndo() { HostHoldData::Of(theHold).steps.clear(); }

namespace {

// No undo steps and nothing held.
void ResetUndo()
{
    HostHoldData& d = HostHoldData::Of(theHold);
    d.depth = 0;
    d.held.clear();
    d.steps.clear();
}

const HostStateReset theUndoReset(&ResetUndo);

} // namespace
} // namespace sim::graph
