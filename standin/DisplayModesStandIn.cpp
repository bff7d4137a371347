/*
 * Keeps a set of width and height pairs marked as unsupported; depth and the windowed flag play no
 * part in the answer.
 */
#include "standin/DisplayModesStandIn.h"

#include <set>
#include <utility>

namespace {
std::set<std::pair<int, int>> g_unsupported;
}

namespace DisplayModesStandIn {

bool isSupported(int width, int height, int, bool) { return g_unsupported.count({width, height}) == 0; }
void markUnsupported(int width, int height) { g_unsupported.insert({width, height}); }
void reset() { g_unsupported.clear(); }

} // namespace DisplayModesStandIn
