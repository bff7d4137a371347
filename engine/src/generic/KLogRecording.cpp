/*
 * A thread-local pointer names the vector that takes the thread's lines; each recording restores
 * the one before it, so nested recordings must end in reverse order.
 */
#include "engine/src/generic/KLogRecording.h"

#include "engine/src/generic/KEngine.h"

namespace {
thread_local std::vector<std::string> *t_lines = nullptr;
} // namespace

KLogRecording::KLogRecording(std::vector<std::string> &lines) : previous(t_lines) {
  t_lines = &lines;
}

KLogRecording::~KLogRecording() { t_lines = previous; }

std::vector<std::string> *KLogRecording::active() { return t_lines; }

void KLogRecording::replay(const std::vector<std::string> &lines) {
  // Passed as an argument, so percent signs in a line are not read as formats.
  for (const std::string &line : lines)
    KEngine::log("%s", line.c_str());
}
