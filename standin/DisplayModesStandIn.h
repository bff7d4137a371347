#pragma once
// Stand-in for the front end's list of display modes until it exists: every
// mode counts as supported except the sizes a test marks otherwise.
namespace DisplayModesStandIn {

// depth is -1 for a windowed mode.
bool isSupported(int width, int height, int depth, bool windowed);
void markUnsupported(int width, int height);

// Every mode supported again.
void reset();

} // namespace DisplayModesStandIn
