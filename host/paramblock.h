#pragma once
// The host's parameter blocks: numbered parameters whose values are constant
// or animated by controllers, and the dimensions the host shows them in.
#include "host/color.h"
#include "host/interval.h"
#include "host/references.h"

enum ParamType {
    TYPE_FLOAT = 0,
    TYPE_INT = 1,
    TYPE_RGBA = 2,
};

class UserType;

// One row of a block's description: the value type, an optional user type,
// whether the parameter is animatable, and its id.
struct ParamBlockDescID {
    ParamType type;
    UserType* user;
    BOOL animatable;
    DWORD id;
};

// How the host shows a parameter's value to the user.
class CORE_API ParamDimension {
public:
    virtual ~ParamDimension();
    virtual const char* DimensionName() = 0;
    virtual float Convert(float value) = 0;
    virtual float UnConvert(float value) = 0;
};

// Colours shown as 0-255, and plain numbers.
extern CORE_API ParamDimension* stdColor255Dim;
extern CORE_API ParamDimension* defaultDim;

class CORE_API IParamBlock : public ReferenceTarget {
public:
    virtual int NumParams() = 0;
    virtual ParamType GetParameterType(int i) = 0;
    virtual DWORD GetVersion() = 0;

    // Sets the value at time t: the constant, or a key of an animated
    // parameter. Dependents learn of the change with REFMSG_CHANGE.
    virtual BOOL SetValue(int i, TimeValue t, float v) = 0;
    virtual BOOL SetValue(int i, TimeValue t, int v) = 0;
    virtual BOOL SetValue(int i, TimeValue t, const Color& v) = 0;

    // Reads the value at time t and narrows ivalid to the span over which
    // that value holds (a constant leaves it as it is).
    virtual BOOL GetValue(int i, TimeValue t, float& v, Interval& ivalid) = 0;
    virtual BOOL GetValue(int i, TimeValue t, int& v, Interval& ivalid) = 0;
    virtual BOOL GetValue(int i, TimeValue t, Color& v, Interval& ivalid) = 0;

    // Exchanges the controllers, and with them values and animation, of
    // parameters j and k.
    virtual void SwapControllers(int j, int k) = 0;
};

CORE_API IParamBlock* CreateParameterBlock(const ParamBlockDescID* pdesc, int count, DWORD version);
