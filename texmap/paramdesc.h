#pragma once
// The map's parameter block: its parameters' indices, the description it is
// made from and how its parameters are reported to the host.
#include "host/paramblock.h"

// Parameter indices of the map's parameter block.
const int PB_COL1 = 0;
const int PB_COL2 = 1;
const int PB_INTENSITY = 2;
const int PB_RADIAL = 3;    // Radial, or Particle Size on particle systems
const int PB_DIAGONAL = 4;
const int PB_CUBIC = 5;     // Cubic, or Particle Age on particle systems
const int PB_HORIZONTAL = 6;
const int PB_VERTICAL = 7;
const int PB_ENCASE = 8;
const int GRADIENT_NUM_PARAMS = 9;
const DWORD GRADIENT_PB_VERSION = 62;

extern const ParamBlockDescID gradientParamDesc[GRADIENT_NUM_PARAMS];

// The name and dimension the host is told for parameter i (0..8).
const char* GradientParamName(int i);
ParamDimension* GradientParamDim(int i);
