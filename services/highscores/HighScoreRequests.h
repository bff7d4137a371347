#pragma once
// The request bodies of the online high-score pages and the blocking POST
// the script functions wait on.
#include <string>
#include <utility>
#include <vector>

namespace HighScoreRequests {

// Overall real-time limit of one blocking request, on top of the HTTP
// layer's inactivity limit.
constexpr double kDefaultDeadline = 15.0;

// "&", "<", ">", '"' and '\'' as the five predefined entities.
std::string escapeXml(const std::string &text);

// "<request>" then "<name>value</name>" per child, in order, values escaped,
// then "</request>".
std::string requestBody(const std::vector<std::pair<std::string, std::string>> &children);

// The score update with its two fixed level scores for the profile.
std::string setProfileScoresBody(int profileId);

// POSTs body to url as text and waits, pumping the HTTP layer about every
// millisecond, until the answer is complete, the request fails, or the
// deadline passes, or the game is asked to quit (then nothing is sent or
// the request is given up). The answer text, or empty; *completed tells
// which.
std::string postAndWait(const std::string &url, const std::string &body, bool *completed = nullptr);

// Tests shorten the deadline.
void setDeadline(double seconds);
double getDeadline();

} // namespace HighScoreRequests
