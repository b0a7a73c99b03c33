#pragma once
// The description of the map's parameter block and how its parameters are
// reported to the host.
#include "host/paramblock.h"
#include "texmap/wiremap.h"

extern const ParamBlockDescID gradientParamDesc[GRADIENT_NUM_PARAMS];

// The name and dimension the host is told for parameter i (0..8).
const char* GradientParamName(int i);
ParamDimension* GradientParamDim(int i);
