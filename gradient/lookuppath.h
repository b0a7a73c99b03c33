#pragma once
// Which form the lookups take. Where the processor has SSE2 (every x86-64
// one, and most 32-bit ones) they work in its registers; without it they
// take a scalar form that gives the same bits. The library asks the
// processor once, when it loads.

// Whether the lookups take their SSE2 form.
bool GradientLookupUsesSse2();

// Makes the lookups take the SSE2 form (only where the processor has SSE2)
// or the scalar one: for tests that hold both forms to the same results.
void GradientLookupChooseSse2(bool sse2);
