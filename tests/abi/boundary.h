#pragma once
// The host's side of the boundary check (boundary.cpp): what the host finds
// in a loaded plug-in library, and the run that writes the transcript.
#include <cstdio>

#include "host/classdesc.h"

struct PluginEntries {
    HINSTANCE instance;
    const char* (*description)();
    int (*numberClasses)();
    ClassDesc* (*classDesc)(int);
    ULONG (*version)();
    ULONG (*canAutoDefer)();
};

// Writes the transcript of one run to `transcript`, saving and loading a
// gradient file at `gradientFile`; 0 when the run got through, 1 when the
// library gave nothing to run on (said in the transcript).
int RunBoundary(const PluginEntries& lib, const char* gradientFile, FILE* transcript);
