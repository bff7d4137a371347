#pragma once
// Our own drawings of single pictures, by kind: kept where the emoji font
// has no picture that fits.
#include "tools/contentgen/ContentCanvas.h"

#include <string>

namespace contentgen {

void drawThing(Canvas &c, const std::string &name, Rgba colour);
// Size of a single picture by kind: long things are long.
void thingSize(const std::string &name, int &w, int &h);

} // namespace contentgen
