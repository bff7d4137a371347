/*
 * Creates the shared language object on first request; after destroy, the next request makes a new
 * one.
 */
#include "gui/app/Languages.h"

namespace {
Languages *g_instance = nullptr;
}

Languages *Languages::getInstance() {
  if (!g_instance)
    g_instance = new Languages(0);
  return g_instance;
}

void Languages::destroy() {
  delete g_instance;
  g_instance = nullptr;
}
