#pragma once
// The host's reference system: animatables, reference makers and targets,
// change messages and the remap directory used for copying.
#include "host/cstr.h"
#include "host/interval.h"
#include "host/maxtypes.h"
#include "host/stream.h"

class Animatable;
class ReferenceMaker;
class ReferenceTarget;
typedef ReferenceTarget* RefTargetHandle;
typedef ReferenceMaker* RefMakerHandle;

// A part id is wide enough to carry a pointer: the parameter-name and
// parameter-dimension queries hand a record through it.
typedef ULONG_PTR PartID;
typedef uint32_t RefMessage;

typedef int RefResult;
const RefResult REF_FAIL = 0;
const RefResult REF_SUCCEED = 1;
const RefResult REF_DONTCARE = 2;
const RefResult REF_STOP = 3;

// Every part of an object.
const PartID PART_ALL = 0x800017FF;
// Every kind of dependent.
const SClass_ID NOTIFY_ALL = 0xFFFFFFF0;

// Messages a reference maker receives from its targets.
const RefMessage REFMSG_TARGET_DELETED = 4;
const RefMessage REFMSG_CHANGE = 80;
const RefMessage REFMSG_GET_PARAM_NAME = 251;
const RefMessage REFMSG_GET_PARAM_DIM = 252;
const RefMessage REFMSG_DISCARD_TEXHANDLE = 267;

class ParamDimension;

// What REFMSG_GET_PARAM_NAME carries in its part id.
struct GetParamName {
    CStr name;
    int32_t index;
};

// What REFMSG_GET_PARAM_DIM carries in its part id.
struct GetParamDim {
    ParamDimension* dim;
    int32_t index;
};

class CORE_API Animatable {
public:
    Animatable();
    virtual ~Animatable();

    virtual void GetClassName(CStr& s);
    virtual Class_ID ClassID();
    virtual SClass_ID SuperClassID() = 0;
    virtual void DeleteThis();

    virtual int NumSubs();
    virtual Animatable* SubAnim(int i);
    virtual CStr SubAnimName(int i);

    Animatable(const Animatable&) = delete;
    Animatable& operator=(const Animatable&) = delete;
};

struct HostReferenceLinks;

class CORE_API ReferenceMaker : public Animatable {
public:
    ReferenceMaker();
    // Drops every reference this maker still holds; a target loses its last
    // reference here is deleted.
    ~ReferenceMaker() override;

    virtual IOResult Save(ISave* isave);
    virtual IOResult Load(ILoad* iload);

    virtual int NumRefs();
    virtual RefTargetHandle GetReference(int i);
    virtual void SetReference(int i, RefTargetHandle rtarg);
    virtual RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget,
                                       PartID& partID, RefMessage message) = 0;
    virtual BOOL IsRefTarget();

    // Makes reference `which` point at `newtarg` (null clears it). With
    // delOld the old target is deleted when this was its last reference.
    RefResult ReplaceReference(int which, RefTargetHandle newtarg, BOOL delOld = TRUE);
    RefResult DeleteReference(int which);
    RefResult DeleteAllRefsFromMe();

private:
    friend struct HostReferenceLinks;
    HostReferenceLinks* links;
};

struct HostDependents;

class CORE_API ReferenceTarget : public ReferenceMaker {
public:
    ReferenceTarget();
    // Tells every dependent that this target is gone.
    ~ReferenceTarget() override;

    BOOL IsRefTarget() override;
    virtual RefTargetHandle Clone(class RemapDir& remap);

    // Sends `message` to every dependent whose super class matches `sclass`
    // (NOTIFY_ALL for all), and with `propagate` on to their dependents.
    // With hTarg set the dependents see that target as the sender.
    RefResult NotifyDependents(Interval changeInt, PartID partID, RefMessage message,
                               SClass_ID sclass = NOTIFY_ALL, BOOL propagate = TRUE,
                               RefTargetHandle hTarg = nullptr);

    // Number of reference makers that point at this target.
    int NumDependents() const;
    ReferenceMaker* GetDependent(int i) const;

private:
    friend struct HostReferenceLinks;
    friend struct HostDependents;
    HostDependents* dependents;
};

// The host's record of what a copy has already cloned: within one copy,
// each target is cloned once and every later request gets that clone.
class CORE_API RemapDir {
public:
    virtual ~RemapDir();
    virtual RefTargetHandle CloneRef(RefTargetHandle oldTarg) = 0;
    virtual RefTargetHandle FindMapping(RefTargetHandle from) = 0;
};
