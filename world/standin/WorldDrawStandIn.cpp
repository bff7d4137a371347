/*
 * Keeps one shared sink pointer that is never null, so callers can draw without checking.
 */
#include "WorldDrawStandIn.h"

namespace WorldDrawStandIn {

namespace {
WorldDrawSink nothing;
WorldDrawSink *current = &nothing;
} // namespace

WorldDrawSink &sink() { return *current; }
void setSink(WorldDrawSink *s) { current = s ? s : &nothing; }

} // namespace WorldDrawStandIn
