/*
 * Appends call texts to one shared list while recording is on; switching recording off keeps the
 * list, and clear empties it.
 */
#include "standin/StandInCallLog.h"

namespace {
bool g_recording = false;
std::vector<std::string> g_calls;
} // namespace

namespace StandInCallLog {

void setRecording(bool on) { g_recording = on; }
void record(const std::string &call) {
  if (g_recording)
    g_calls.push_back(call);
}
const std::vector<std::string> &calls() { return g_calls; }
void clear() { g_calls.clear(); }

} // namespace StandInCallLog
