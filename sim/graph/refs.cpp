#include "sim/graph/refs.h"

#include <vector>

// ---------------------------------------------------------------- records

// A maker's record of its links: each target with the number of the maker's
// references that point at it.
struct HostReferenceLinks {
    struct Link {
        ReferenceTarget* target;
        int count;
    };
    std::vector<Link> links;

    static void Add(ReferenceMaker* m, ReferenceTarget* t);
    // Removes one link from m to t; false when there was none.
    static bool Remove(ReferenceMaker* m, ReferenceTarget* t);
    // Removes every link from m to t from t's side (m's record is the caller's).
    static void DropDependent(ReferenceTarget* t, ReferenceMaker* m);
    static bool IsDependent(ReferenceTarget* t, ReferenceMaker* m);
    // Deletes t when nothing references it any more, unless it is already
    // being destroyed.
    static void ReleaseIfUnreferenced(ReferenceTarget* t);
};

// A target's makers, each with the number of its references to the target.
struct HostDependents {
    struct Dependent {
        ReferenceMaker* maker;
        int count;
    };
    std::vector<Dependent> makers;
    // Set while the target's destructor runs, so that a dependent dropping
    // its reference then does not delete the target a second time.
    bool dying = false;
};

void HostReferenceLinks::Add(ReferenceMaker* m, ReferenceTarget* t)
{
    bool found = false;
    for (Link& l : m->links->links)
        if (l.target == t) {
            ++l.count;
            found = true;
            break;
        }
    if (!found)
        m->links->links.push_back({t, 1});

    for (HostDependents::Dependent& d : t->dependents->makers)
        if (d.maker == m) {
            ++d.count;
            return;
        }
    t->dependents->makers.push_back({m, 1});
}

bool HostReferenceLinks::Remove(ReferenceMaker* m, ReferenceTarget* t)
{
    std::vector<Link>& ls = m->links->links;
    for (size_t i = 0; i < ls.size(); ++i) {
        if (ls[i].target != t)
            continue;
        if (--ls[i].count == 0)
            ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(i));
        std::vector<HostDependents::Dependent>& ds = t->dependents->makers;
        for (size_t j = 0; j < ds.size(); ++j)
            if (ds[j].maker == m) {
                if (--ds[j].count == 0)
                    ds.erase(ds.begin() + static_cast<std::ptrdiff_t>(j));
                break;
            }
        return true;
    }
    return false;
}

void HostReferenceLinks::DropDependent(ReferenceTarget* t, ReferenceMaker* m)
{
    std::vector<HostDependents::Dependent>& ds = t->dependents->makers;
    for (size_t j = 0; j < ds.size(); ++j)
        if (ds[j].maker == m) {
            ds.erase(ds.begin() + static_cast<std::ptrdiff_t>(j));
            return;
        }
}

bool HostReferenceLinks::IsDependent(ReferenceTarget* t, ReferenceMaker* m)
{
    for (const HostDependents::Dependent& d : t->dependents->makers)
        if (d.maker == m)
            return true;
    return false;
}

void HostReferenceLinks::ReleaseIfUnreferenced(ReferenceTarget* t)
{
    if (t->dependents->makers.empty() && !t->dependents->dying)
        t->DeleteThis();
}

// ---------------------------------------------------------------- Animatable

Animatable::Animatable() {}
Animatable::~Animatable() {}
void Animatable::GetClassName(CStr& s) { s = ""; }
Class_ID Animatable::ClassID() { return Class_ID(); }
void Animatable::DeleteThis() { delete this; }
int Animatable::NumSubs() { return 0; }
Animatable* Animatable::SubAnim(int) { return nullptr; }
CStr Animatable::SubAnimName(int) { return CStr(); }

// ---------------------------------------------------------------- ReferenceMaker

namespace {
int liveReferenceMakers = 0;
} // namespace

ReferenceMaker::ReferenceMaker() : links(new HostReferenceLinks)
{
    ++liveReferenceMakers;
}

ReferenceMaker::~ReferenceMaker()
{
    --liveReferenceMakers;
    // One target at a time: deleting one may release others that it alone
    // referenced, and those must not be met here again.
    while (!links->links.empty()) {
        ReferenceTarget* t = links->links.back().target;
        links->links.pop_back();
        HostReferenceLinks::DropDependent(t, this);
        HostReferenceLinks::ReleaseIfUnreferenced(t);
    }
    delete links;
}

IOResult ReferenceMaker::Save(ISave*) { return IO_OK; }
IOResult ReferenceMaker::Load(ILoad*) { return IO_OK; }
int ReferenceMaker::NumRefs() { return 0; }
RefTargetHandle ReferenceMaker::GetReference(int) { return nullptr; }
void ReferenceMaker::SetReference(int, RefTargetHandle) {}
BOOL ReferenceMaker::IsRefTarget() { return FALSE; }

RefResult ReferenceMaker::ReplaceReference(int which, RefTargetHandle newtarg, BOOL delOld)
{
    if (which < 0 || which >= NumRefs())
        return REF_FAIL;
    RefTargetHandle old = GetReference(which);
    if (old == newtarg)
        return REF_SUCCEED;
    // The new link first: the old target may be what alone kept the new one.
    if (newtarg)
        HostReferenceLinks::Add(this, newtarg);
    SetReference(which, newtarg);
    const RefTargetHandle now = GetReference(which);
    if (now != newtarg) {
        // Turned down: nothing links to the new target, which stays the
        // caller's, and a target the maker kept keeps its link and its life.
        if (newtarg)
            HostReferenceLinks::Remove(this, newtarg);
        if (now == old)
            return REF_FAIL;
    }
    if (old && HostReferenceLinks::Remove(this, old) && delOld)
        HostReferenceLinks::ReleaseIfUnreferenced(old);
    return now == newtarg ? REF_SUCCEED : REF_FAIL;
}

RefResult ReferenceMaker::DeleteReference(int which)
{
    if (which < 0 || which >= NumRefs())
        return REF_FAIL;
    RefTargetHandle old = GetReference(which);
    if (!old)
        return REF_SUCCEED;
    SetReference(which, nullptr);
    // A maker that cannot do without this reference keeps its target.
    if (GetReference(which) == old)
        return REF_FAIL;
    if (HostReferenceLinks::Remove(this, old))
        HostReferenceLinks::ReleaseIfUnreferenced(old);
    return REF_SUCCEED;
}

RefResult ReferenceMaker::DeleteAllRefsFromMe()
{
    for (int i = 0; i < NumRefs(); ++i)
        DeleteReference(i);
    // Links the maker no longer shows through GetReference go as well.
    while (!links->links.empty()) {
        ReferenceTarget* t = links->links.back().target;
        links->links.pop_back();
        HostReferenceLinks::DropDependent(t, this);
        HostReferenceLinks::ReleaseIfUnreferenced(t);
    }
    return REF_SUCCEED;
}

// ---------------------------------------------------------------- ReferenceTarget

ReferenceTarget::ReferenceTarget() : dependents(new HostDependents) {}

ReferenceTarget::~ReferenceTarget()
{
    dependents->dying = true;
    while (!dependents->makers.empty()) {
        ReferenceMaker* m = dependents->makers.front().maker;
        PartID part = PART_ALL;
        m->NotifyRefChanged(FOREVER, this, part, REFMSG_TARGET_DELETED);
        // The maker may have let go of us itself while answering.
        if (!HostReferenceLinks::IsDependent(this, m))
            continue;
        for (int i = 0; i < m->NumRefs(); ++i)
            if (m->GetReference(i) == this)
                m->SetReference(i, nullptr);
        while (HostReferenceLinks::Remove(m, this)) {
        }
    }
    delete dependents;
}

BOOL ReferenceTarget::IsRefTarget() { return TRUE; }
RefTargetHandle ReferenceTarget::Clone(RemapDir&) { return nullptr; }

RefResult ReferenceTarget::NotifyDependents(Interval changeInt, PartID partID,
                                            RefMessage message, SClass_ID sclass,
                                            BOOL propagate, RefTargetHandle hTarg)
{
    RefTargetHandle sender = hTarg ? hTarg : this;
    std::vector<ReferenceMaker*> makers;
    for (const HostDependents::Dependent& d : dependents->makers)
        makers.push_back(d.maker);
    for (ReferenceMaker* m : makers) {
        // Skip a maker that an earlier dependent's answer disconnected.
        if (!HostReferenceLinks::IsDependent(this, m))
            continue;
        if (sclass != NOTIFY_ALL && m->SuperClassID() != sclass)
            continue;
        RefResult r = m->NotifyRefChanged(changeInt, sender, partID, message);
        if (propagate && r != REF_STOP && HostReferenceLinks::IsDependent(this, m) &&
            m->IsRefTarget())
            static_cast<ReferenceTarget*>(m)->NotifyDependents(changeInt, partID, message,
                                                               sclass, propagate);
    }
    return REF_SUCCEED;
}

int ReferenceTarget::NumDependents() const
{
    return static_cast<int>(dependents->makers.size());
}

ReferenceMaker* ReferenceTarget::GetDependent(int i) const
{
    if (i < 0 || i >= NumDependents())
        return nullptr;
    return dependents->makers[static_cast<size_t>(i)].maker;
}

// ---------------------------------------------------------------- RemapDir

RemapDir::~RemapDir() {}

namespace sim::graph {

RemapDirImpl::RemapDirImpl() {}
RemapDirImpl::~RemapDirImpl() {}

RefTargetHandle RemapDirImpl::CloneRef(RefTargetHandle oldTarg)
{
    if (!oldTarg)
        return nullptr;
    if (RefTargetHandle done = FindMapping(oldTarg))
        return done;
    RefTargetHandle copy = oldTarg->Clone(*this);
    if (copy)
        clones.emplace_back(oldTarg, copy);
    return copy;
}

RefTargetHandle RemapDirImpl::FindMapping(RefTargetHandle from)
{
    for (const auto& c : clones)
        if (c.first == from)
            return c.second;
    return nullptr;
}

ReferenceTarget* CloneObject(ReferenceTarget* t)
{
    RemapDirImpl remap;
    return remap.CloneRef(t);
}

int LiveReferenceMakers()
{
    return liveReferenceMakers;
}

} // namespace sim::graph
