/*
 * Holds one process-wide flag, open at first, which a getter such as Options::getInstance() asks
 * through refuse() before building its object.
 */
#include "services/lifetime/SingletonGate.h"

#include "engine/src/generic/KEngine.h"

namespace SingletonGate {

namespace {
bool g_closed = false;
} // namespace

void open() { g_closed = false; }
void close() { g_closed = true; }
bool isClosed() { return g_closed; }

bool refuse(const char *singletonName) {
  if (!g_closed)
    return false;
  KEngine::log("%s asked for after shut-down; not created again", singletonName);
  return true;
}

} // namespace SingletonGate
