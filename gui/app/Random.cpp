/*
 * Keeps one shared clock-seeded generator; a request after destroy creates and seeds a new one.
 */
#include "gui/app/Random.h"

#include <ctime>

namespace {
Random *g_instance = nullptr;
}

Random *Random::getInstance() {
  if (!g_instance)
    g_instance = new Random(static_cast<uint32_t>(std::time(nullptr)));
  return g_instance;
}

void Random::destroy() {
  delete g_instance;
  g_instance = nullptr;
}
