#pragma once
// Log lines kept instead of written. Work done ahead on a worker thread must
// not log; while a KLogRecording lives on a thread, what that thread would
// log is kept in it, and the main thread writes the lines (replay) where
// the work would have written them.
#include <string>
#include <vector>

class KLogRecording {
public:
  explicit KLogRecording(std::vector<std::string> &lines);
  ~KLogRecording();
  KLogRecording(const KLogRecording &) = delete;
  KLogRecording &operator=(const KLogRecording &) = delete;

  // Where this thread's lines go now; null: to the log.
  static std::vector<std::string> *active();
  // Writes recorded lines to the log (or the recording now active), in
  // order, exactly as they would have been written.
  static void replay(const std::vector<std::string> &lines);

private:
  std::vector<std::string> *previous;
};
