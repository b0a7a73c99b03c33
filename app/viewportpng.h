#pragma once
// The map's viewport bitmap written as a PNG file while the map hands it
// over, row by row: the tool is the host here, and its texture maker puts
// the bitmap into the file instead of keeping a copy of its pixels.
#include "app/mapsetup.h"
#include "app/outfile.h"

namespace sombril::app {

// Asks the map for its viewport texture of n x n pixels and writes it to
// out as 16-bit RGBA, exactly its pixels. Throws a WorkFailed error when the
// map makes no texture, or one of another size.
void WriteViewportPng(MapSession& session, int n, OutputFile& out);

} // namespace sombril::app
