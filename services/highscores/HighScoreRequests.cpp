/*
 * Builds the XML bodies of the high-score requests and posts them with a wait that ends on an
 * answer, a failure, the deadline or a quitting game. The wait pumps the HTTP layer from the
 * calling thread, so the caller stands still meanwhile. The deadline is one shared value, read on
 * each turn of the loop.
 */
#include "services/highscores/HighScoreRequests.h"

#include "engine/src/generic/KEngine.h"
#include "services/http/HttpRequest.h"
#include "services/http/WinHttpHelper.h"
#include "services/http/WinHttpHelperManager.h"

#include <chrono>
#include <thread>

namespace HighScoreRequests {

namespace {
double g_deadline = kDefaultDeadline;
}

void setDeadline(double seconds) { g_deadline = seconds; }
double getDeadline() { return g_deadline; }

std::string escapeXml(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  // Each character is looked at once, so the ampersands written here are not escaped a second
  // time.
  for (char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    default: out += c;
    }
  }
  return out;
}

std::string requestBody(const std::vector<std::pair<std::string, std::string>> &children) {
  std::string out = "<request>";
  // Only the values are escaped; the names go in as given and must be valid element names.
  for (const auto &child : children)
    out += "<" + child.first + ">" + escapeXml(child.second) + "</" + child.first + ">";
  return out + "</request>";
}

std::string setProfileScoresBody(int profileId) {
  return "<updatescores><profile profileid=\"" + std::to_string(profileId) +
         "\"><levelscore levelname=\"ant_explode1\" leveltype=\"one\" score=\"100\" />"
         "<levelscore levelname=\"ant_explode1\" leveltype=\"two\" score=\"200\" /></profile></updatescores>";
}

std::string postAndWait(const std::string &url, const std::string &body, bool *completed) {
  using Clock = std::chrono::steady_clock;
  if (completed)
    *completed = false;
  // A quitting game waits on no server: the script that asked is stopped
  // next.
  if (KEngine::isQuitPending())
    return std::string();
  HttpRequest request;
  request.post(url, body, 0);
  WinHttpHelperManager *manager = WinHttpHelperManager::getInstance();
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  while (request.getStatus() == HttpRequest::kBusy) {
    Clock::time_point now = Clock::now();
    // The pump gets the real time since the previous turn, which is near zero at first and then
    // includes the sleep below.
    manager->pump(std::chrono::duration<double>(now - last).count());
    last = now;
    // Tested again after the pump, so an answer that completes on this turn is kept even if the
    // deadline has just passed.
    if (request.getStatus() != HttpRequest::kBusy)
      break;
    if (KEngine::isQuitPending()) {
      request.cancel("the game is quitting");
      break;
    }
    if (std::chrono::duration<double>(now - start).count() > g_deadline) {
      request.cancel("no complete answer within " + secondsText(g_deadline));
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool done = request.getStatus() == HttpRequest::kDone;
  // A complete answer may itself be empty, so the text alone cannot tell success from failure.
  if (completed)
    *completed = done;
  return done ? request.getText() : std::string();
}

} // namespace HighScoreRequests
