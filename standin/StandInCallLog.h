#pragma once
// The calls the stand-in services received, in order, so tests can see
// when the Manager and the shell reach the services that do not exist yet.
// Recording is off unless a test turns it on.
#include <string>
#include <vector>

namespace StandInCallLog {

void setRecording(bool on);
void record(const std::string &call);
const std::vector<std::string> &calls();
void clear();

} // namespace StandInCallLog
