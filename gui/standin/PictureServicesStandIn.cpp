/*
 * Holds two switches and a step counter in file-wide variables; the counter grows until reset,
 * whose values must be kept equal to the initial ones above it.
 */
#include "PictureServicesStandIn.h"

namespace {
bool g_mipmaps = true;
int g_bootSteps = 0;
bool g_customCursor = true;
} // namespace

namespace PictureServicesStandIn {

bool mipmapsEnabled() { return g_mipmaps; }
void setMipmapsEnabled(bool on) { g_mipmaps = on; }

void stepBootProgress() { ++g_bootSteps; }
int bootProgressSteps() { return g_bootSteps; }

bool isCustomCursor() { return g_customCursor; }
void setCustomCursor(bool on) { g_customCursor = on; }

void reset() {
  g_mipmaps = true;
  g_bootSteps = 0;
  g_customCursor = true;
}

} // namespace PictureServicesStandIn
