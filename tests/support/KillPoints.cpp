#include "tests/support/KillPoints.h"

#include "engine/platform/KAtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace killpoints {

namespace {

// The child's plan, set after the fork.
int g_reportFd = -1;
const char *g_point = nullptr;
int g_skip = 0;

void send(char what) {
  while (::write(g_reportFd, &what, 1) < 0 && errno == EINTR) {
  }
}

void stopHere(const char *point) {
  if (!g_point || std::strcmp(point, g_point) != 0 || g_skip-- > 0)
    return;
  send('P');
  // Waits for the parent's kill.
  for (;;)
    ::pause();
}

// How long a silent child is waited for: only a hang takes this long.
constexpr int kHangMs = 5 * 60 * 1000;

} // namespace

SavingChild::SavingChild(const std::string &point, int skip,
                         const std::function<void(const Report &)> &body) {
  int fds[2];
  if (::pipe(fds) != 0)
    return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    g_reportFd = fds[1];
    g_point = point.empty() ? nullptr : ::strdup(point.c_str());
    g_skip = skip;
    KAtomicFile::setPointHook(&stopHere);
    // Should the parent die, the child does not outlive it for long.
    ::alarm(600);
    body([] { send('S'); });
    ::_exit(0);
  }
  ::close(fds[1]);
  fd_ = fds[0];
  if (pid_ < 0)
    ::close(fd_), fd_ = -1;
}

SavingChild::~SavingChild() {
  if (pid_ > 0)
    kill();
  if (fd_ >= 0)
    ::close(fd_);
}

bool SavingChild::readReport(char *what) {
  struct pollfd p = {fd_, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, kHangMs);
  } while (rc < 0 && errno == EINTR);
  if (rc <= 0)
    return false;
  ssize_t n;
  do {
    n = ::read(fd_, what, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

bool SavingChild::waitStopped() {
  char what = 0;
  while (fd_ >= 0 && readReport(&what)) {
    if (what == 'P')
      return true;
    saves_ += what == 'S';
  }
  return false;
}

bool SavingChild::waitSaves(int n) {
  char what = 0;
  while (saves_ < n) {
    if (fd_ < 0 || !readReport(&what) || what == 'P')
      return false;
    saves_ += what == 'S';
  }
  return true;
}

bool SavingChild::kill() {
  if (pid_ <= 0)
    return false;
  ::kill(pid_, SIGKILL);
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  pid_ = -1;
  // Reports sent before the kill still count.
  if (fd_ >= 0) {
    char what = 0;
    struct pollfd p = {fd_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && ::read(fd_, &what, 1) == 1)
      saves_ += what == 'S';
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace killpoints
