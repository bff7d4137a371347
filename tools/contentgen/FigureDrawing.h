#pragma once
// Our own drawings of the animated figures, one body part at a time, and
// how each part moves from frame to frame.
#include "tools/contentgen/Content.h"
#include "tools/contentgen/ContentCanvas.h"

#include <string>

namespace contentgen {

// Animated figures are drawn facing right in one frame shared by all
// their parts; each part's cell is its piece of that frame.
constexpr int kFigureW = 64, kFigureH = 48;

// One part ("foot_left") of the figure whose parts share `prefix`
// ("tyran_"), drawn in its place in the whole frame.
void drawFigurePart(Canvas &c, const std::string &animation, const std::string &part,
                    const std::string &prefix, Rgba colour);
// Offsets, angle and opacity of one frame of a part: legs step, wings
// beat, tails sway, fire flickers.
AnimationFrameSpec moveFrame(const std::string &part, const std::string &action, int frame,
                             int frames);
// "ala_walk_foot_left" -> action "walk", part "foot_left", figure cell
// "ala_foot_left".
void splitAnimation(const std::string &name, std::string &action, std::string &part,
                    std::string &cell);

} // namespace contentgen
