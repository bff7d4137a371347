/*
 * Checks the score functions offered to Lua by calling them from a real Lua state against a small
 * web server on the same machine. The server's echo page answers with the request it received, so
 * the text a function returns shows which page it posted to and what it sent. The server's address
 * is read from an environment variable, which the tests point at the echo page, at a page that
 * does not exist, or at nothing. The last two tests measure how long a request may hold up the
 * caller.
 */
#include "services/highscores/HighScoreRequests.h"
#include "services/highscores/OnlineScoreFunctions.h"
#include "services/http/OnlineSettings.h"
#include "services/http/WinHttpHelperManager.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <cstdlib>

namespace {

class OnlineScoreFunctionsTest : public ::testing::Test {
protected:
  // A server that did not start ends the test here, before anything uses its address. The print
  // variable is cleared so that a value from the surrounding shell cannot replace the default
  // body.
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << "the loopback server did not start";
    setenv(OnlineSettings::kHighScoreServerVariable, server.url("echo").c_str(), 1); // no '/' at the end
    unsetenv(OnlineSettings::kPrintBodyVariable);
    L = luaL_newstate();
    registerOnlineScoreFunctions(L);
  }
  // The variables, the deadline and the manager belong to the process and not to the fixture, so a
  // test's short limits would otherwise carry over into the next one.
  void TearDown() override {
    lua_close(L);
    unsetenv(OnlineSettings::kHighScoreServerVariable);
    HighScoreRequests::setDeadline(HighScoreRequests::kDefaultDeadline);
    WinHttpHelperManager::destroyInstance();
  }
  // Runs "return <expr>"; the result must be a text.
  std::string eval(const std::string &expr) {
    std::string code = "return " + expr;
    // A Lua error comes back as text, so a failed call shows its message in the comparison. Each
    // path pops its one value, which keeps the stack level across many calls.
    if (luaL_dostring(L, code.c_str()) != LUA_OK) {
      std::string err = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + err;
    }
    // Checked before lua_tolstring, which turns a number into text in place and would hide a wrong
    // result type.
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING) << expr;
    size_t len = 0;
    const char *s = lua_tolstring(L, -1, &len);
    std::string out = s ? std::string(s, len) : std::string();
    lua_pop(L, 1);
    return out;
  }

  LoopbackServer server;
  lua_State *L = nullptr;
};

TEST_F(OnlineScoreFunctionsTest, EachFunctionPostsItsBodyToItsPage) {
  struct Case {
    const char *call;
    const char *page;
    const char *body;
  };
  // Besides the escaping of markup, the rows pin how arguments are converted. Ranks are rounded
  // (0.6 to 1, 10.4 to 10), text that is no number becomes 0, and 1e300 stops at the largest int.
  // A profile number of 41.5 is sent as 42, but a name given as 12.5 stays "12.5". A missing name
  // is sent as an empty element.
  const Case cases[] = {
      {"validProfileName('Tom & \"Jerry\" <b> it\\'s')", "validprofilename.htm",
       "<request><profilename>Tom &amp; &quot;Jerry&quot; &lt;b&gt; it&apos;s</profilename></request>"},
      {"createProfile('Ann')", "createprofilename.htm", "<request><profilename>Ann</profilename></request>"},
      {"createProfile(12.5)", "createprofilename.htm", "<request><profilename>12.5</profilename></request>"},
      {"createProfile()", "createprofilename.htm", "<request><profilename></profilename></request>"},
      {"changeProfileName('id<7>', 'New & Co')", "changeprofilename.htm",
       "<request><profileid>id&lt;7&gt;</profileid><newprofilename>New &amp; Co</newprofilename></request>"},
      {"getLevelRank('p1', 'lab2', 'one')", "getlevelrank.htm",
       "<request><profileid>p1</profileid><levelname>lab2</levelname><leveltype>one</leveltype></request>"},
      {"getLevelScores(0.6, 10.4, 'lab2', 'two')", "getlevelscores.htm",
       "<request><startrank>1</startrank><endrank>10</endrank><levelname>lab2</levelname>"
       "<leveltype>two</leveltype></request>"},
      {"getLevelScores('x', 1e300, 'a', 'b')", "getlevelscores.htm",
       "<request><startrank>0</startrank><endrank>2147483647</endrank><levelname>a</levelname>"
       "<leveltype>b</leveltype></request>"},
      {"submitScores(41.5)", "setprofilescores.htm",
       "<updatescores><profile profileid=\"42\"><levelscore levelname=\"ant_explode1\" leveltype=\"one\" "
       "score=\"100\" /><levelscore levelname=\"ant_explode1\" leveltype=\"two\" score=\"200\" /></profile>"
       "</updatescores>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(eval(c.call), std::string("POST /echo/") + c.page + "\n" + c.body);
  }
  // submitScores asked for the profile's scores first.
  const std::string log = server.requestLog();
  // The echoed text shows only the last request, so the earlier one has to be looked up in the
  // server's log.
  const size_t first = log.find("POST /echo/getprofilescores.htm <request><profileid>42</profileid></request>\n");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_LT(first, log.find("POST /echo/setprofilescores.htm"));
}

// The page comes from the argument and not from the server variable. The body is looked up at each
// call, so a changed variable counts at once.
TEST_F(OnlineScoreFunctionsTest, PrintWebsitePostsItsBodyToTheGivenAddress) {
  std::string url = server.url("echo/page.htm");
  EXPECT_EQ(eval("printWebsite('" + url + "')"), "POST /echo/page.htm\nwebsiteprint@greygoodevstudio");
  EXPECT_EQ(OnlineSettings::printWebsiteBody().size(), 29u);
  setenv(OnlineSettings::kPrintBodyVariable, "other", 1);
  EXPECT_EQ(eval("printWebsite('" + url + "')"), "POST /echo/page.htm\nother");
  unsetenv(OnlineSettings::kPrintBodyVariable);
}

TEST_F(OnlineScoreFunctionsTest, FailuresGiveEmptyText) {
  // Pages the server does not have answer 404.
  setenv(OnlineSettings::kHighScoreServerVariable, server.url("nothere/").c_str(), 1);
  for (const char *call : {"validProfileName('a')", "createProfile('a')", "changeProfileName('1', 'b')",
                           "getLevelRank('1', 'a', 'b')", "getLevelScores(1, 2, 'a', 'b')", "submitScores(1)",
                           "printWebsite('')"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(eval(call), "");
  }
  // No server set: at once, with one log line per request.
  unsetenv(OnlineSettings::kHighScoreServerVariable);
  // Begins after the 404 cases, so that only requests made without a server are counted: one line
  // for validProfileName, then two for submitScores, which still tries its second request after
  // the first has failed. That makes three.
  LogCapture log;
  EXPECT_EQ(eval("validProfileName('a')"), "");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(OnlineSettings::kHighScoreServerVariable), std::string::npos);
  EXPECT_EQ(eval("submitScores(3)"), "");
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(server.requestLog().find("/echo/"), std::string::npos);
}

// Data keeps arriving here, so a limit on silence would not end the request; the deadline covers
// the whole of it, however lively the connection.
TEST_F(OnlineScoreFunctionsTest, SlowTrickleIsStoppedByTheDeadline) {
  HighScoreRequests::setDeadline(1.0);
  const auto start = std::chrono::steady_clock::now();
  // Starts as true, so that finding it false proves the call has set it.
  bool completed = true;
  EXPECT_EQ(HighScoreRequests::postAndWait(server.url("trickle"), "x", &completed), "");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(completed);
  EXPECT_GE(seconds, 1.0);
  // The trickle lasts ten minutes: ending before is the deadline's doing.
  // The bound only catches a wait that never ends, however busy the machine.
  EXPECT_LT(seconds, 100.0);
}

TEST_F(OnlineScoreFunctionsTest, SilenceEndsTheWaitAtTheInactivityLimit) {
  // Set on the manager's instance, so it has to come before the request and lasts until TearDown
  // destroys that instance.
  WinHttpHelperManager::getInstance()->setInactivityLimit(0.5);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(eval("printWebsite('" + server.url("silent") + "')"), "");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.5);
  // The silent page stays silent for ten minutes: ending before is the
  // limit's doing; the bound only catches a wait that never ends.
  EXPECT_LT(seconds, 100.0);
}

} // namespace
