#pragma once
// The plain-text log of start-up and shut-down steps, "debugfile.txt" in the
// user folder. Each line is flushed at once so the log survives a crash.
#include <cstdio>
#include <string>

class DebugFile {
public:
  // Created on first use; truncates the previous run's log.
  static DebugFile *getInstance();
  // Closes the file and deletes the singleton.
  static void close();

  // Writes text verbatim (no formatting) and a newline. Skipped when the
  // file could not be opened.
  void write(const std::string &text);

  const std::string &getPath() const { return path_; }

private:
  explicit DebugFile(std::string path);
  ~DebugFile();
  DebugFile(const DebugFile &) = delete;
  DebugFile &operator=(const DebugFile &) = delete;

  std::string path_;
  std::FILE *file_ = nullptr;
};
