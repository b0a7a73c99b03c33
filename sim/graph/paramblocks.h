#pragma once
// Parameter blocks of the stand-in host (CreateParameterBlock, host/paramblock.h).
//
// Each parameter holds either a constant value or, once animated, a list of
// keys (its controller) in rising time: values between two keys are
// interpolated linearly in double precision (integers then truncated toward
// zero), and before the first and after the last key they hold that key's
// value.
//
// SetValue(i, t, v) of a parameter whose type matches (else FALSE):
// - in Animate mode, an animatable parameter gets a key at t (replacing one
//   already at t); the first key turns a constant parameter into an animated
//   one, whose old constant is no longer used;
// - otherwise a constant parameter takes v; an animated one changes its key
//   at t if it has one, else every key moves by the same amount so that the
//   value at t becomes v (the shape of the animation is kept);
// - then the block's dependents get REFMSG_CHANGE (NotifyDependents with
//   FOREVER, PART_ALL); while theHold is holding, a restore record is put
//   first, so that Cancel or an undo restores the parameter and notifies.
// GetValue(i, t, v, ivalid) of a matching type (else FALSE) narrows ivalid
// to the span over which the value holds: unchanged for a constant; for an
// animated parameter [t, t] at or between keys, [TIME_NegInfinity, first]
// before the first key and [last, TIME_PosInfinity] after the last.
// SwapControllers(j, k) of two parameters of one type exchanges their
// constants and keys (and records them for undo while holding); it sends no
// message, as the caller that swaps keeps its own caches in step.
//
// Saved as a header chunk (version, parameter count) and one chunk per
// parameter (type, animatable, id, constant, keys); the layout is in
// paramblocks.cpp. Load takes a block as a whole or refuses it with IO_ERROR.
#include "host/classdesc.h"
#include "host/paramblock.h"

namespace sim::graph {

// The class of the stand-in's parameter blocks.
const Class_ID PARAMBLOCK_CLASS_ID(0x51a0b10c, 0x00000001);

// The host's Animate mode; off at start.
HOSTAPI void SetAnimateMode(bool on);
HOSTAPI bool AnimateMode();

// Whether parameter i of a stand-in block has keys, and how many (false and
// 0 for a constant, an index out of range or a block of another kind).
HOSTAPI bool IsAnimated(IParamBlock* pb, int i);
HOSTAPI int NumKeys(IParamBlock* pb, int i);
// Time of key k of parameter i; 0 when there is no such key.
HOSTAPI TimeValue KeyTime(IParamBlock* pb, int i, int k);

// The descriptor that creates empty blocks for scene loading.
HOSTAPI ClassDesc* ParamBlockClassDesc();

// For the host's own objects (the coordinate generator): a block of float
// parameters holding the given constants from the start, without SetValue:
// no Animate mode key, no undo record, no message.
IParamBlock* CreateFloatBlock(const ParamBlockDescID* pdesc, const float* initial, int count,
                              DWORD version);

} // namespace sim::graph
