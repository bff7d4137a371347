#include "services/http/HttpReply.h"
#include "services/http/HttpRequest.h"
#include "services/http/WinHttpHelperManager.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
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
    WinHttpHelperManager::getInstance()->setInactivityLimit(1e9);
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

// A loopback HTTPS server whose certificate nobody signed: the request must
// check it and refuse.
TEST(HttpsRequestTest, UnsignedCertificateIsRefused) {
  testsupport::TempDir dir;
  const std::string pem = dir.file("server.pem");
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + pem +
                              " -out " + dir.file("cert.pem") + " >/dev/null 2>&1 && cat " + dir.file("cert.pem") +
                              " >> " + pem;
  if (std::system(command.c_str()) != 0)
    GTEST_SKIP() << "openssl could not make a certificate";
  LoopbackServer server(dir.path(), {"--tls-cert", pem});
  ASSERT_TRUE(server.ok());
  LogCapture log;
  HttpRequest request;
  request.get("https://127.0.0.1:" + std::to_string(server.port()) + "/text", 0);
  WinHttpHelperManager *manager = WinHttpHelperManager::getInstance();
  manager->setInactivityLimit(1e9);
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
