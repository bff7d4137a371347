#pragma once
// Collects what the process writes to its standard error (file descriptor
// 2, where libraries print on their own) while alive.
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

class StderrCapture {
public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = ::open(dir_.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, 2);
      close(fd);
    }
  }
  ~StderrCapture() { restore(); }
  StderrCapture(const StderrCapture &) = delete;
  StderrCapture &operator=(const StderrCapture &) = delete;

  // Puts standard error back and answers what was written.
  std::string text() {
    restore();
    return testsupport::readFile(dir_.file("stderr.txt"));
  }

private:
  void restore() {
    if (saved_ < 0)
      return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  testsupport::TempDir dir_;
  int saved_ = -1;
};
