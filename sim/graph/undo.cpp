#include "sim/graph/undo.h"

#include <memory>
#include <utility>

#include "sim/internal.h"

RestoreObj::~RestoreObj() {}

namespace {

struct Step {
    std::string name;
    std::vector<std::unique_ptr<RestoreObj>> records;
};

// Restores records newest first.
void RestoreAll(std::vector<std::unique_ptr<RestoreObj>>& records, int isUndo)
{
    for (size_t i = records.size(); i-- > 0;)
        records[i]->Restore(isUndo);
}

struct HoldState {
    int depth = 0;
    std::vector<std::unique_ptr<RestoreObj>> held;
    std::vector<Step> steps;
};

// Made at the first use and destroyed once, at exit.
HoldState& State()
{
    static HoldState state;
    return state;
}

} // namespace

Hold theHold;

BOOL Hold::Holding() { return State().depth > 0; }

void Hold::Begin() { ++State().depth; }

void Hold::Put(RestoreObj* rob)
{
    std::unique_ptr<RestoreObj> owned(rob);
    if (Holding())
        State().held.push_back(std::move(owned));
}

void Hold::Accept(const char* name)
{
    if (State().depth == 0)
        return;
    if (--State().depth > 0)
        return;
    if (State().held.empty())
        return;
    State().steps.push_back({name ? name : "", std::move(State().held)});
    State().held.clear();
}

void Hold::Cancel()
{
    if (State().depth == 0)
        return;
    State().depth = 0;
    // Taken out first: a restore that changes values while we still hold
    // would record itself again.
    std::vector<std::unique_ptr<RestoreObj>> held = std::move(State().held);
    State().held.clear();
    RestoreAll(held, FALSE);
}

namespace sim {

std::vector<std::string> UndoStepNames()
{
    std::vector<std::string> names;
    for (const Step& s : State().steps)
        names.push_back(s.name);
    return names;
}

bool Undo()
{
    std::vector<Step>& steps = State().steps;
    if (steps.empty())
        return false;
    Step step = std::move(steps.back());
    steps.pop_back();
    RestoreAll(step.records, TRUE);
    return true;
}

void ClearUndo() { State().steps.clear(); }

namespace detail {

void ResetUndo()
{
    HoldState& d = State();
    d.depth = 0;
    d.held.clear();
    d.steps.clear();
}

} // namespace detail
} // namespace sim
