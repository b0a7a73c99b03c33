#pragma once
// Copying through the host's reference graph.
//
// How the stand-in keeps the graph (host/references.h declares the calls):
// - Each maker keeps its own record of the targets it links to, one count
//   per target, and each target the makers that depend on it. Both are set
//   only by ReplaceReference/DeleteReference; the maker's own fields are
//   reached through its SetReference and read through GetReference, so a
//   maker that trades two references in place (a swap) stays consistent.
// - A target is deleted (DeleteThis) when its last reference goes through
//   ReplaceReference with delOld, DeleteReference, DeleteAllRefsFromMe or the
//   maker's destruction. ReplaceReference without delOld leaves the old target
//   alive even when nothing references it any more: the caller owns it then.
// - A maker may turn a target down in its SetReference (a target of the wrong
//   kind, or none where it needs one): it keeps what it had, or null.
//   ReplaceReference and DeleteReference see that through GetReference: the
//   target turned down gets no link and stays the caller's, a target the
//   maker kept keeps its link and stays alive, and they answer REF_FAIL.
// - A maker's destructor drops every link of its record; it cannot call the
//   maker's SetReference any more, the derived object being gone.
// - A target's destructor sends REFMSG_TARGET_DELETED to every dependent and
//   then clears each reference the dependent has to it (SetReference(i,
//   nullptr)). During that message the sender is only an identity: its
//   derived part is already destroyed, so dependents must not call it.
// - NotifyDependents reaches each dependent maker once, however many of its
//   references point at the sender. A dependent is skipped, and not
//   propagated through, unless the class mask is NOTIFY_ALL or equal to its
//   SuperClassID. Propagation goes on from a dependent that is itself a
//   target and did not answer REF_STOP; its own dependents then see it as the
//   sender. A dependent must not delete the sender while being notified.
#include <utility>
#include <vector>

#include "host/references.h"

namespace sim::graph {

// One copy: CloneRef clones each target once (through its Clone, given this
// directory) and answers the same clone for every later request of that
// target, so shared targets stay shared in the copy.
class HOSTAPI RemapDirImpl : public RemapDir {
public:
    RemapDirImpl();
    ~RemapDirImpl() override;

    // The clone of oldTarg, made on first request; null for null, and null
    // (not remembered) when the target cannot be cloned.
    RefTargetHandle CloneRef(RefTargetHandle oldTarg) override;
    // The clone already made of `from` in this copy, or null.
    RefTargetHandle FindMapping(RefTargetHandle from) override;

    // Targets cloned so far in this copy.
    int NumClones() const { return static_cast<int>(clones.size()); }

private:
    std::vector<std::pair<RefTargetHandle, RefTargetHandle>> clones;
};

// A copy of t and everything it references, through a fresh RemapDirImpl.
HOSTAPI ReferenceTarget* CloneObject(ReferenceTarget* t);

// Reference makers (and so targets) constructed and not yet destroyed, over
// the whole process: what a test compares before and after to see that
// nothing was leaked or deleted twice.
HOSTAPI int LiveReferenceMakers();

} // namespace sim::graph
