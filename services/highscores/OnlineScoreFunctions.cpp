/*
 * Gives Lua scripts functions that post to pages of the high-score server and return the answer as
 * one string. Most of them build an XML body from their arguments and hand it to postToPage, which
 * counts the use, finds the address and waits for the answer. printWebsite posts to an address the
 * script supplies instead. A request that is refused, skipped or failed yields an empty string,
 * and the script stands still during each wait.
 */
#include "services/highscores/OnlineScoreFunctions.h"

#include "engine/src/generic/KEngine.h"
#include "gui/util/NumberUtils.h"
#include "gui/util/ScriptArguments.h"
#include "services/highscores/HighScoreRequests.h"
#include "services/http/OnlineSettings.h"
#include "services/script/ScriptManager.h"

#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

using Children = std::vector<std::pair<std::string, std::string>>;

std::string text(lua_State *L, int index) { return scriptTextArgument(L, index); }
std::string rounded(lua_State *L, int index) {
  // Lua gives 0 for an argument that is missing or not a number, so no separate check is made
  // before rounding.
  return std::to_string(roundToInt(lua_tonumberx(L, index, nullptr)));
}

int pushText(lua_State *L, const std::string &s) {
  // The length is passed along, so an answer with zero bytes inside reaches the script whole.
  lua_pushlstring(L, s.data(), s.size());
  return 1;
}

// The page's address on the high-score server; empty (with a log line)
// when no server is set.
std::string pageUrl(const char *page) {
  std::string base = OnlineSettings::highScoreServer();
  if (base.empty()) {
    KEngine::log("Online request %s skipped: %s is not set", page,
                 OnlineSettings::kHighScoreServerVariable);
    return std::string();
  }
  return OnlineSettings::joinUrl(base, page);
}

// Each request may wait up to its deadline and a script has no business
// with more than a few; past that the script is stopped.
constexpr int kMostRequests = 4;

bool mayRequest(lua_State *L) {
  // Every function here counts under the same name, so they share one allowance of four;
  // submitScores takes two of it.
  return ScriptManager::countUse(L, "the online score functions", kMostRequests);
}

std::string postToPage(lua_State *L, const char *page, const std::string &body,
                       bool *completed = nullptr) {
  // Cleared before the early returns, so a refused or skipped request is not taken for an answered
  // one.
  if (completed)
    *completed = false;
  // Counted before the address is looked up, so a request skipped for want of a server still uses
  // up the allowance.
  if (!mayRequest(L))
    return std::string();
  std::string url = pageUrl(page);
  if (url.empty())
    return std::string();
  return HighScoreRequests::postAndWait(url, body, completed);
}

int luaPrintWebsite(lua_State *L) {
  // This function bypasses postToPage and so has to count its use itself.
  if (!mayRequest(L))
    return pushText(L, std::string());
  return pushText(L,
                  HighScoreRequests::postAndWait(text(L, 1), OnlineSettings::printWebsiteBody()));
}

int luaValidProfileName(lua_State *L) {
  return pushText(L, postToPage(L, "validprofilename.htm",
                                HighScoreRequests::requestBody({{"profilename", text(L, 1)}})));
}

int luaCreateProfile(lua_State *L) {
  return pushText(L, postToPage(L, "createprofilename.htm",
                                HighScoreRequests::requestBody({{"profilename", text(L, 1)}})));
}

int luaChangeProfileName(lua_State *L) {
  // The id goes out as text, without the rounding that submitScores applies to it.
  Children children = {{"profileid", text(L, 1)}, {"newprofilename", text(L, 2)}};
  return pushText(L,
                  postToPage(L, "changeprofilename.htm", HighScoreRequests::requestBody(children)));
}

int luaGetLevelRank(lua_State *L) {
  Children children = {
      {"profileid", text(L, 1)}, {"levelname", text(L, 2)}, {"leveltype", text(L, 3)}};
  return pushText(L, postToPage(L, "getlevelrank.htm", HighScoreRequests::requestBody(children)));
}

int luaGetLevelScores(lua_State *L) {
  // Ranks are sent as whole numbers: 10.0 from the script goes out as 10, without a decimal point.
  Children children = {{"startrank", rounded(L, 1)},
                       {"endrank", rounded(L, 2)},
                       {"levelname", text(L, 3)},
                       {"leveltype", text(L, 4)}};
  return pushText(L, postToPage(L, "getlevelscores.htm", HighScoreRequests::requestBody(children)));
}

// The profile's scores first, then the update, whatever the first answer
// was; the update's answer wins when it came.
int luaSubmitScores(lua_State *L) {
  // Converted once for both requests, so they name the same profile.
  int profileId = roundToInt(lua_tonumberx(L, 1, nullptr));
  bool firstDone = false;
  bool secondDone = false;
  // Each of the two posts has its own deadline, so at the default of 15 seconds the script can
  // stand still for about 30.
  std::string first = postToPage(
      L, "getprofilescores.htm",
      HighScoreRequests::requestBody({{"profileid", std::to_string(profileId)}}), &firstDone);
  std::string second = postToPage(L, "setprofilescores.htm",
                                  HighScoreRequests::setProfileScoresBody(profileId), &secondDone);
  // The flag is tested and not the text, so an empty but complete update answer still wins over
  // the first one.
  if (secondDone)
    return pushText(L, second);
  return pushText(L, firstDone ? first : std::string());
}

} // namespace

// The functions become globals of this one Lua state, replacing any of the same name, so each
// state that needs them has to be registered before its scripts run.
void registerOnlineScoreFunctions(lua_State *L) {
  lua_register(L, "printWebsite", luaPrintWebsite);
  lua_register(L, "validProfileName", luaValidProfileName);
  lua_register(L, "createProfile", luaCreateProfile);
  lua_register(L, "changeProfileName", luaChangeProfileName);
  lua_register(L, "getLevelRank", luaGetLevelRank);
  lua_register(L, "getLevelScores", luaGetLevelScores);
  lua_register(L, "submitScores", luaSubmitScores);
}
