#include "services/http/HttpLibrary.h"
#include "services/http/HttpReply.h"
#include "services/http/HttpRequest.h"
#include "services/http/WinHttpHelperManager.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/services/LoopbackServer.h"
#include "tests/services/TickPacedPeer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class HttpRequestTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << "the loopback server did not start";
    // Ticks here are not paced by real time, so a slow answer on a busy
    // machine would look like silence: only the tests of the time-out set
    // one.
    WinHttpHelperManager::getInstance()->disableTimeLimits();
  }
  void TearDown() override { WinHttpHelperManager::destroyInstance(); }

  // Pumps a tick of game time at a time until the request is no longer
  // busy; two minutes of real time only bound a hang. The number of ticks.
  int pumpUntilSettled(HttpRequest &request) {
    WinHttpHelperManager *manager = WinHttpHelperManager::getInstance();
    const Clock::time_point hang = Clock::now() + std::chrono::minutes(2);
    int ticks = 0;
    while (request.getStatus() == HttpRequest::kBusy && Clock::now() < hang) {
      manager->pump(0.016);
      ++ticks;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ticks;
  }

  LoopbackServer server;
};

TEST_F(HttpRequestTest, TextAnswerArrivesAndTheRequestLeavesTheList) {
  HttpRequest request;
  ASSERT_TRUE(request.get(server.url("text"), 0));
  EXPECT_FALSE(request.get(server.url("text"), 0)); // one request per handle
  EXPECT_EQ(request.getStatus(), HttpRequest::kBusy);
  EXPECT_EQ(WinHttpHelperManager::getInstance()->getRequestCount(), 1u);
  pumpUntilSettled(request);
  EXPECT_EQ(request.getStatus(), HttpRequest::kDone);
  EXPECT_EQ(request.getText(), "hello from the loopback server");
  EXPECT_TRUE(request.takeBytes().empty());
  EXPECT_EQ(WinHttpHelperManager::getInstance()->getRequestCount(), 0u);
  EXPECT_NE(server.requestLog().find("GET /text"), std::string::npos);
}

TEST_F(HttpRequestTest, AnswersThatFail) {
  struct Case {
    const char *what;
    std::string url;
    size_t maxBytes;
  };
  const Case cases[] = {
      {"404", server.url("missing"), HttpRequest::kDefaultMaxBytes},
      {"redirect, not followed", server.url("redirect"), HttpRequest::kDefaultMaxBytes},
      {"declared length over the cap", server.url("declared-huge"), HttpRequest::kDefaultMaxBytes},
      {"body over the cap without a length", server.url("stream/1100000"), HttpRequest::kDefaultMaxBytes},
      {"one byte over a small cap", server.url("binary/4500"), 4499},
      {"other scheme", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/text", HttpRequest::kDefaultMaxBytes},
      {"empty address", "", HttpRequest::kDefaultMaxBytes},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    HttpRequest request;
    // Every failure comes from the answer itself, never from the time-out
    // (there is none).
    request.get(c.url, 0, c.maxBytes);
    pumpUntilSettled(request);
    EXPECT_EQ(request.getStatus(), HttpRequest::kFailed);
    // An error page's body is never taken; a body cut at the cap keeps what
    // had arrived, up to the cap.
    EXPECT_LE(request.getText().size(), HttpRequest::kDefaultMaxBytes);
    if (std::string(c.what) != "body over the cap without a length")
      EXPECT_TRUE(request.getText().empty());
    EXPECT_EQ(log.lines.size(), 1u);
  }
  WinHttpHelperManager::getInstance()->pump(0.0);
  EXPECT_EQ(WinHttpHelperManager::getInstance()->getRequestCount(), 0u);
}

TEST_F(HttpRequestTest, LogLineLeavesOutUserAndPassword) {
  LogCapture log;
  HttpRequest request;
  request.get("http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/missing", 0);
  pumpUntilSettled(request);
  EXPECT_EQ(request.getStatus(), HttpRequest::kFailed);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].find("secret"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("127.0.0.1"), std::string::npos) << log.lines[0];
}

TEST_F(HttpRequestTest, AnswerExactlyAtTheCapIsKept) {
  HttpRequest request;
  request.get(server.url("binary/4500"), HttpRequest::kBinaryMode, 4500);
  pumpUntilSettled(request);
  EXPECT_EQ(request.getStatus(), HttpRequest::kDone);
  EXPECT_EQ(request.takeBytes().size(), 4500u);
}

TEST_F(HttpRequestTest, BinaryBodyComesAsOneBlock) {
  HttpRequest request;
  request.post(server.url("binary/4500"), "", HttpRequest::kBinaryMode); // empty body: a GET
  pumpUntilSettled(request);
  ASSERT_EQ(request.getStatus(), HttpRequest::kDone);
  EXPECT_EQ(request.getText(), "");
  std::vector<unsigned char> bytes = request.takeBytes();
  ASSERT_EQ(bytes.size(), 4500u);
  for (size_t i = 0; i < bytes.size(); ++i)
    ASSERT_EQ(bytes[i], i % 251) << "byte " << i;
  EXPECT_TRUE(request.takeBytes().empty()); // handed over once
  EXPECT_NE(server.requestLog().find("GET /binary/4500"), std::string::npos);
}

TEST_F(HttpRequestTest, TextStopsAtTheZeroByteOfEachSlice) {
  HttpRequest request;
  request.get(server.url("nul"), 0);
  pumpUntilSettled(request);
  ASSERT_EQ(request.getStatus(), HttpRequest::kDone);
  EXPECT_EQ(request.getText(), "abcd");
}

TEST_F(HttpRequestTest, SilenceFailsAfterTheInactivityLimitOfGameTime) {
  WinHttpHelperManager *manager = WinHttpHelperManager::getInstance();
  manager->setInactivityLimit(0.5);
  HttpRequest request;
  request.get(server.url("silent"), 0);
  // Real time goes by too, but only the game time counts.
  for (int i = 0; i < 9; ++i) {
    manager->pump(0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(request.getStatus(), HttpRequest::kBusy);
  manager->pump(0.05);
  manager->pump(0.05);
  EXPECT_EQ(request.getStatus(), HttpRequest::kFailed);
  manager->pump(0.0);
  EXPECT_EQ(manager->getRequestCount(), 0u);
}

// A hostile peer sends a little now and then, never going quiet for long:
// the total limit and the low-speed limit end the request all the same.
// The ticks carry a second of game time each, and the peer sends one header
// line (under 30 bytes) or one body byte before each tick and never
// finishes: the limits that end it are the game's, and the low-speed floors
// sit far above what it sends, whatever the machine's speed.
TEST_F(HttpRequestTest, TricklingPeersMeetTheTotalAndLowSpeedLimits) {
  struct Case {
    const char *what;
    bool headerLines; // else body bytes
    double total, lowSpeedBytes;
    int failsAfterTicks; // of a second each
    const char *logged;
  };
  const Case cases[] = {
      {"header lines, total", true, 30.0, 0.0, 31, "not done within 30 s"},
      {"body bytes, total", false, 30.0, 0.0, 31, "not done within 30 s"},
      {"header lines, low speed", true, 1e9, 2000.0, 10, "fewer than 2000 bytes a second for 10 s"},
      {"body bytes, low speed", false, 1e9, 100.0, 10, "fewer than 100 bytes a second for 10 s"},
  };
  WinHttpHelperManager *manager = WinHttpHelperManager::getInstance();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HttpLimits limits;
    limits.inactivity = 1e9; // never quiet for long: this limit alone would let it live
    limits.total = c.total;
    limits.lowSpeedBytes = c.lowSpeedBytes;
    limits.lowSpeedTime = 10.0;
    manager->setLimits(limits);
    TickPacedPeer peer;
    ASSERT_TRUE(peer.ok());
    LogCapture log;
    HttpRequest request;
    request.get(peer.url("slow"), 0);
    // No game time passes while the request goes out.
    ASSERT_TRUE(peer.takeRequest([&] { manager->pump(0.0); }));
    EXPECT_EQ(peer.request().compare(0, 10, "GET /slow "), 0) << peer.request();
    peer.send(c.headerLines ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 200 OK\r\n\r\n");
    int sent = 0;
    auto tick = [&] {
      peer.send(c.headerLines ? "X-Wait-" + std::to_string(sent++) + ": still there\r\n" : "x");
      manager->pump(1.0);
    };
    for (int i = 1; i < c.failsAfterTicks; ++i)
      tick();
    EXPECT_EQ(request.getStatus(), HttpRequest::kBusy);
    tick();
    EXPECT_EQ(request.getStatus(), HttpRequest::kFailed);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
    manager->pump(0.0);
    EXPECT_EQ(manager->getRequestCount(), 0u);
  }
}

TEST_F(HttpRequestTest, AddressesWithoutAHostAreNotRequested) {
  for (const char *url : {"http://@/", "http://user:pw@:80/x", "https:///text", "http://[::1/"}) {
    SCOPED_TRACE(url);
    LogCapture log;
    HttpRequest request;
    request.get(url, 0);
    EXPECT_EQ(request.getStatus(), HttpRequest::kFailed); // at once, nothing sent
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("with a host"), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[0].find("pw"), std::string::npos) << log.lines[0];
  }
}

TEST_F(HttpRequestTest, ShutDownStopsRequestsInFlight) {
  HttpRequest request;
  request.get(server.url("silent"), 0);
  WinHttpHelperManager::getInstance()->pump(0.016);
  WinHttpHelperManager::destroyInstance();
  EXPECT_EQ(request.getStatus(), HttpRequest::kFailed);
}

TEST(HttpReplyTest, HeaderBlocks) {
  struct Case {
    const char *what;
    std::vector<const char *> lines;
    bool accepted;
  };
  const Case cases[] = {
      {"200", {"HTTP/1.1 200 OK\r\n", "Content-Length: 10\r\n", "\r\n"}, true},
      {"interim 100, then 200", {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "\r\n"}, true},
      {"HTTP/2 status line", {"HTTP/2 200 \r\n", "\r\n"}, true},
      {"length at the cap", {"HTTP/1.1 200 OK\r\n", "content-length:  100\r\n", "\r\n"}, true},
      {"length over the cap", {"HTTP/1.1 200 OK\r\n", "CONTENT-LENGTH: 101\r\n", "\r\n"}, false},
      {"absurd length", {"HTTP/1.1 200 OK\r\n", "Content-Length: 99999999999999999999999\r\n", "\r\n"}, false},
      {"204", {"HTTP/1.1 204 No Content\r\n", "\r\n"}, false},
      {"301", {"HTTP/1.1 301 Moved\r\n", "Location: /x\r\n", "\r\n"}, false},
      {"no status line", {"Server: x\r\n", "\r\n"}, false},
      {"status line without code", {"HTTP/1.1 OK\r\n", "\r\n"}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HttpReply reply(false, 100);
    bool ok = true;
    for (const char *line : c.lines)
      ok = ok && reply.headerLine(line, std::strlen(line));
    EXPECT_EQ(ok, c.accepted);
    EXPECT_TRUE(reply.headersDone());
  }
}

TEST(HttpReplyTest, TextSlicesAreCutAtTheirZeroBytesWhateverTheChunking) {
  std::string body = std::string("ab\0", 3) + std::string(1997, 'z') + std::string("cd\0ef", 5) +
                     std::string(1995, 'y') + "gh";
  std::string expected = std::string("ab") + "cd" + "gh";
  for (size_t chunk : {size_t(1), size_t(7), size_t(2000), size_t(4096)}) {
    SCOPED_TRACE(chunk);
    HttpReply reply(false, 1 << 20);
    const char *status = "HTTP/1.0 200 OK\r\n";
    ASSERT_TRUE(reply.headerLine(status, std::strlen(status)));
    ASSERT_TRUE(reply.headerLine("\r\n", 2));
    for (size_t at = 0; at < body.size(); at += chunk)
      ASSERT_TRUE(reply.bodyData(body.data() + at, std::min(chunk, body.size() - at)));
    EXPECT_EQ(reply.getText(), expected);
  }
}

TEST(HttpReplyTest, BodyBeforeHeadersIsRefused) {
  HttpReply reply(true, 100);
  EXPECT_FALSE(reply.bodyData("x", 1));
  EXPECT_TRUE(reply.takeBytes().empty());
}

} // namespace

namespace {

// A certificate for 127.0.0.1 in dir: "server.pem" (key and certificate,
// for the server) and "cert.pem". False when openssl is missing.
bool makeCertificate(const testsupport::TempDir &dir) {
  const std::string pem = dir.file("server.pem");
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                              "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                              pem + " -out " + dir.file("cert.pem") + " >/dev/null 2>&1 && cat " +
                              dir.file("cert.pem") + " >> " + pem;
  return std::system(command.c_str()) == 0;
}

// A game that quits while its worker still reads the certificates waits
// for the worker before the libraries under it are torn down (freed under a
// running worker, they were read after being freed): the child's last exit
// handler finds the worker finished, the bundle having been written only
// once the child was exiting.
TEST(HttpsRequestTest, TheProcessExitWaitsForTheCertificateWorker) {
  testsupport::TempDir dir;
  if (!makeCertificate(dir))
    GTEST_SKIP() << "openssl could not make a certificate";
  const std::string bundle = dir.file("bundle.pem");
  ASSERT_EQ(mkfifo(bundle.c_str(), 0600), 0);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl(CERTIFICATE_EXIT_CHILD, CERTIFICATE_EXIT_CHILD, bundle.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buffer[64];
  ssize_t got;
  while (said.find("exiting\n") == std::string::npos && (got = read(out[0], buffer, sizeof buffer)) > 0)
    said.append(buffer, size_t(got));
  ASSERT_NE(said.find("exiting\n"), std::string::npos) << said;
  // The bundle is written once the worker opens it, unless the child is
  // gone first (it did not wait); two minutes bound a hang.
  int status = 0;
  bool childGone = false;
  int fifo = -1;
  const Clock::time_point hang = Clock::now() + std::chrono::minutes(2);
  while (fifo < 0 && !childGone && Clock::now() < hang) {
    fifo = open(bundle.c_str(), O_WRONLY | O_NONBLOCK);
    if (fifo < 0) {
      childGone = waitpid(child, &status, WNOHANG) == child;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (fifo >= 0) {
    const std::string pem = testsupport::readFile(dir.file("cert.pem"));
    fcntl(fifo, F_SETFL, 0);
    EXPECT_EQ(write(fifo, pem.data(), pem.size()), ssize_t(pem.size()));
    close(fifo);
  }
  EXPECT_FALSE(childGone) << "the process ended with its worker still reading";
  while ((got = read(out[0], buffer, sizeof buffer)) > 0)
    said.append(buffer, size_t(got));
  close(out[0]);
  if (!childGone)
    ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, "exiting\nfinished\n");
}

// The trusted certificates are read on a worker: while the bundle is not
// yet there (a pipe with no writer), ticks still come back and the request
// waits; once written, the request goes through, trusting what the bundle
// holds.
TEST(HttpsRequestTest, CertificatesAreReadOffTheMainThread) {
  testsupport::TempDir dir;
  if (!makeCertificate(dir))
    GTEST_SKIP() << "openssl could not make a certificate";
  const std::string bundle = dir.file("bundle.pem");
  ASSERT_EQ(mkfifo(bundle.c_str(), 0600), 0);
  LoopbackServer server(dir.path(), {"--tls-cert", dir.file("server.pem")});
  ASSERT_TRUE(server.ok());
  WinHttpHelperManager::destroyInstance();
  HttpLibrary::reset();
  HttpLibrary::setCertificateFile(bundle);

  // Writes the bundle once the ticks are done; two minutes bound a tick
  // that never comes back (it would be reading the pipe itself).
  std::mutex mutex;
  std::condition_variable changed;
  bool ticksDone = false;
  bool writtenWithTicksHanging = false;
  std::thread writer([&] {
    {
      std::unique_lock<std::mutex> lock(mutex);
      writtenWithTicksHanging = !changed.wait_for(lock, std::chrono::minutes(2), [&] { return ticksDone; });
    }
    std::ofstream(bundle) << testsupport::readFile(dir.file("cert.pem"));
  });

  HttpRequest request;
  request.get("https://127.0.0.1:" + std::to_string(server.port()) + "/text", 0);
  WinHttpHelperManager *manager = WinHttpHelperManager::getInstance();
  manager->disableTimeLimits();
  for (int tick = 0; tick < 20; ++tick) {
    manager->pump(0.016);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(request.getStatus(), HttpRequest::kBusy);
  {
    std::lock_guard<std::mutex> lock(mutex);
    ticksDone = true;
  }
  changed.notify_all();
  writer.join();
  EXPECT_FALSE(writtenWithTicksHanging);

  const Clock::time_point hang = Clock::now() + std::chrono::minutes(2);
  while (request.getStatus() == HttpRequest::kBusy && Clock::now() < hang) {
    manager->pump(0.016);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(request.getStatus(), HttpRequest::kDone);
  EXPECT_EQ(request.getText(), "hello from the loopback server");
  WinHttpHelperManager::destroyInstance();
  HttpLibrary::reset();
  HttpLibrary::setCertificateFile("");
}

// A loopback HTTPS server whose certificate nobody signed: the request must
// check it and refuse.
TEST(HttpsRequestTest, UnsignedCertificateIsRefused) {
  testsupport::TempDir dir;
  if (!makeCertificate(dir))
    GTEST_SKIP() << "openssl could not make a certificate";
  LoopbackServer server(dir.path(), {"--tls-cert", dir.file("server.pem")});
  ASSERT_TRUE(server.ok());
  LogCapture log;
  HttpRequest request;
  request.get("https://127.0.0.1:" + std::to_string(server.port()) + "/text", 0);
  WinHttpHelperManager *manager = WinHttpHelperManager::getInstance();
  manager->disableTimeLimits();
  const Clock::time_point hang = Clock::now() + std::chrono::minutes(2);
  while (request.getStatus() == HttpRequest::kBusy && Clock::now() < hang) {
    manager->pump(0.016);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(request.getStatus(), HttpRequest::kFailed);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("certificate"), std::string::npos) << log.lines[0];
  EXPECT_EQ(server.requestLog(), ""); // no request got through
  WinHttpHelperManager::destroyInstance();
}

} // namespace
