#pragma once
// A child process that saves in a loop and is killed where the test says:
// either stopped at the n-th time it reaches a named point of a save (the
// saver's test hook), or at a random moment after it has finished a save.
// The child tells the parent through a pipe how far it got, so no kill
// depends on the machine's speed.
#include <functional>
#include <string>
#include <sys/types.h>

namespace killpoints {

class SavingChild {
public:
  // In the child: call after each finished save (or round of saves).
  using Report = std::function<void()>;
  // body runs in the child and must not return; it calls report after
  // each finished save. The child stops at the skip-th reach (counted from
  // 0) of point; with an empty point it never stops by itself.
  SavingChild(const std::string &point, int skip, const std::function<void(const Report &)> &body);
  ~SavingChild();
  SavingChild(const SavingChild &) = delete;
  SavingChild &operator=(const SavingChild &) = delete;

  bool started() const { return pid_ > 0; }
  // Reads the child's reports until it stops at its point; false when it
  // ended or went quiet for minutes first (a hang, not a slow machine).
  bool waitStopped();
  // Reads reports until at least n saves finished; false as above.
  bool waitSaves(int n);
  // SIGKILL and reap; true when the kill is what ended it.
  bool kill();
  int finishedSaves() const { return saves_; }

private:
  // One report; false at the end of the pipe or after the deadline.
  bool readReport(char *what);

  pid_t pid_ = -1;
  int fd_ = -1;
  int saves_ = 0;
};

} // namespace killpoints
