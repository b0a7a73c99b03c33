#include "texmap/paramdesc.h"

// Only the intensity is animatable; the colours and the six function flags
// hold one value for all time.
const ParamBlockDescID gradientParamDesc[GRADIENT_NUM_PARAMS] = {
    {TYPE_RGBA, nullptr, FALSE, PB_COL1},
    {TYPE_RGBA, nullptr, FALSE, PB_COL2},
    {TYPE_FLOAT, nullptr, TRUE, PB_INTENSITY},
    {TYPE_INT, nullptr, FALSE, PB_RADIAL},
    {TYPE_INT, nullptr, FALSE, PB_DIAGONAL},
    {TYPE_INT, nullptr, FALSE, PB_CUBIC},
    {TYPE_INT, nullptr, FALSE, PB_HORIZONTAL},
    {TYPE_INT, nullptr, FALSE, PB_VERTICAL},
    {TYPE_INT, nullptr, FALSE, PB_ENCASE},
};

const char* GradientParamName(int i)
{
    static const char* const names[GRADIENT_NUM_PARAMS] = {
        "Null", "Null", "Additive", "Radial/PrtcleSize", "Diagonal",
        "Cubic", "Horizontal", "Vertical", "Encase",
    };
    return names[i];
}

ParamDimension* GradientParamDim(int i)
{
    return (i == PB_COL1 || i == PB_COL2) ? stdColor255Dim : defaultDim;
}
