#pragma once
// Starts tests/services/http_test_server.py on 127.0.0.1 with a port the
// system picks, for one test, and stops it when the object goes away. The
// server also ends by itself after its lifetime or when this process dies
// (its stdin closes). Tests talk to no other address.
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

class LoopbackServer {
public:
  // root: folder served under /files/; extraArgs go to the script.
  explicit LoopbackServer(const std::string &root = std::string(), std::vector<std::string> extraArgs = {},
                          int lifetimeSeconds = 120) {
    // A proxy from the environment must never see the test traffic.
    setenv("no_proxy", "*", 1);
    setenv("NO_PROXY", "*", 1);
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string lifetime = std::to_string(lifetimeSeconds);
    std::string rootArg = root.empty() ? dir_.path() : root;
    std::string logArg = log();
    std::vector<std::string> args = {"python3", HTTP_TEST_SERVER, "--root", rootArg, "--log", logArg,
                                     "--lifetime", lifetime};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char *> argv;
    for (std::string &a : args)
      argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    if (rc != 0) {
      pid_ = -1;
      close(out[0]);
      return;
    }
    port_ = readPort(out[0]);
    close(out[0]);
  }

  ~LoopbackServer() {
    if (stdin_ >= 0)
      close(stdin_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }

  LoopbackServer(const LoopbackServer &) = delete;
  LoopbackServer &operator=(const LoopbackServer &) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  std::string url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }
  // "METHOD PATH BODY" per request, one a line.
  std::string requestLog() const { return testsupport::readFile(log()); }
  std::string log() const { return dir_.file("requests.log"); }

private:
  // The first line the server prints; 0 when it does not come in time.
  static int readPort(int fd) {
    std::string line;
    // Two minutes only bound a hang: a busy machine starts Python slowly.
    for (int waited = 0; waited < 1200; ++waited) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0)
        continue;
      char c;
      if (read(fd, &c, 1) != 1)
        return 0;
      if (c == '\n')
        return std::atoi(line.c_str());
      line += c;
    }
    return 0;
  }

  testsupport::TempDir dir_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  int port_ = 0;
};
