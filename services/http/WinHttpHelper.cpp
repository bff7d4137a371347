#include "services/http/WinHttpHelper.h"

#include "engine/src/generic/KEngine.h"

#include <curl/curl.h>

#include <cstdio>

namespace {

// The user agent every request announces.
const char kUserAgent[] = "MorselWorld3/1.0";

std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return s;
}

// An address without a scheme is plain HTTP; any scheme but http and https
// is refused (empty result).
std::string normaliseUrl(const std::string &url) {
  size_t sep = url.find("://");
  if (sep == std::string::npos)
    return url.empty() ? url : "http://" + url;
  std::string scheme = lower(url.substr(0, sep));
  if (scheme != "http" && scheme != "https")
    return std::string();
  return url;
}

// The address without any user name or password, for the log.
std::string withoutUserInfo(const std::string &url) {
  size_t hostStart = url.find("://");
  hostStart = hostStart == std::string::npos ? 0 : hostStart + 3;
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  size_t at = url.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
  if (at == std::string::npos || at < hostStart)
    return url;
  return url.substr(0, hostStart) + url.substr(at + 1);
}

} // namespace

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

namespace HGUI {

WinHttpHelper::WinHttpHelper(const std::string &url, const std::string &body, bool binary, size_t maxBytes)
    : url_(url), body_(body), reply_(binary, maxBytes) {}

WinHttpHelper::~WinHttpHelper() { detach(); }

void WinHttpHelper::start(CURLM *multi) {
  if (state_ != kNew)
    return;
  std::string address = normaliseUrl(url_);
  if (address.empty() || multi == nullptr) {
    fail("not an http or https address");
    return;
  }
  CURL *easy = curl_easy_init();
  if (easy == nullptr) {
    fail("no transfer handle");
    return;
  }
  bool ok = curl_easy_setopt(easy, CURLOPT_URL, address.c_str()) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075500
  ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
  ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK;
#endif
  if (!ok) {
    curl_easy_cleanup(easy);
    fail("address refused");
    return;
  }
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Through a proxy tunnel only the server's own answer counts.
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WinHttpHelper::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WinHttpHelper::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  if (!body_.empty()) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body_.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body_.c_str());
  }
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    fail("transfer not accepted");
    return;
  }
  easy_ = easy;
  multi_ = multi;
  idle_ = 0.0;
  state_ = kSent;
}

size_t WinHttpHelper::onHeader(char *data, size_t size, size_t count, void *self) {
  WinHttpHelper *request = static_cast<WinHttpHelper *>(self);
  size_t bytes = size * count;
  request->idle_ = 0.0;
  if (request->state_ == kSent)
    request->state_ = kAwaitingResponse;
  if (!request->reply_.headerLine(data, bytes)) {
    request->stopReason_ = request->reply_.getError();
    return 0; // stops the transfer
  }
  if (request->reply_.headersDone() && request->state_ == kAwaitingResponse)
    request->state_ = kReading;
  return bytes;
}

size_t WinHttpHelper::onBody(char *data, size_t size, size_t count, void *self) {
  WinHttpHelper *request = static_cast<WinHttpHelper *>(self);
  size_t bytes = size * count;
  request->idle_ = 0.0;
  if (!request->reply_.bodyData(data, bytes)) {
    request->stopReason_ = request->reply_.getError();
    return 0;
  }
  return bytes;
}

void WinHttpHelper::update(double seconds, double idleLimit) {
  if (isFinal())
    return;
  idle_ += seconds;
  if (idle_ > idleLimit)
    fail("nothing received for " + secondsText(idleLimit));
}

void WinHttpHelper::onTransferDone(int code) {
  if (isFinal())
    return;
  if (!stopReason_.empty()) {
    fail(stopReason_);
  } else if (code != CURLE_OK) {
    fail(curl_easy_strerror(CURLcode(code)));
  } else if (!reply_.headersDone() || reply_.getStatus() != 200) {
    fail("incomplete answer");
  } else {
    finish(kComplete);
  }
}

void WinHttpHelper::fail(const std::string &why) {
  if (isFinal())
    return;
  KEngine::log("HTTP request to %s failed: %s", withoutUserInfo(url_).c_str(), why.c_str());
  finish(kFailed);
}

void WinHttpHelper::finish(int state) {
  if (isFinal())
    return;
  state_ = state;
  detach();
}

void WinHttpHelper::detach() {
  if (easy_ == nullptr)
    return;
  if (multi_)
    curl_multi_remove_handle(multi_, easy_);
  curl_easy_cleanup(easy_);
  easy_ = nullptr;
  multi_ = nullptr;
}

std::vector<unsigned char> WinHttpHelper::takeBytes() {
  if (state_ != kComplete)
    return std::vector<unsigned char>();
  return reply_.takeBytes();
}

} // namespace HGUI
