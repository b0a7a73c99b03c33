#pragma once
// sombril gradient plot: a gradient file's red, green and blue against
// position, with its keys marked, as a picture.
#include "app/pngfile.h"
#include "gradient/keytable.h"

namespace sombril::app {

// 321 x 306 pixels, 8-bit RGB, white. The plot is the square of 301 x 256
// at (10, 10): column 10 + p shows position p (0-300), row 265 - v the
// channel value v (0-255) of the map's lookup there, rounded to 8 bits;
// light grey lines every 50 positions and every 64 values (255 the top);
// each key's position a dashed grey line. The red, green and blue curves
// are drawn in that order, each joined from column to column. Under the
// plot, rows 272-287 show the gradient's colours and rows 290-295 a dark
// grey mark at each key's position (keys outside 0-300 are left out).
Image PlotChannels(const KeyTable& keys);

} // namespace sombril::app
