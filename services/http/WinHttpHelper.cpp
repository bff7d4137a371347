/*
 * Carries one request from its address check to a final state. prepare() must accept the address
 * before start() gives an easy handle to the multi handle; from then on libcurl calls onHeader()
 * and onBody(), which feed the reply and reset the idle clock. The request ends through
 * onTransferDone(), a limit in update(), or fail(), and these meet in finish(), which sets the
 * state and releases the handle. The first final state stands, since later calls return at once.
 */
#include "services/http/WinHttpHelper.h"

#include "engine/src/generic/KEngine.h"
#include "services/http/HttpLibrary.h"
#include "services/http/WebAddress.h"

#include <cstdio>

namespace {

// The user agent every request announces.
const char kUserAgent[] = "MorselWorld3/1.0";

// The address without any user name or password, for the log, also when
// it does not read as an address.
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
    : url_(url), logUrl_(withoutUserInfo(url)), body_(body), reply_(binary, maxBytes) {}

WinHttpHelper::~WinHttpHelper() { detach(); }

bool WinHttpHelper::prepare() {
  if (state_ != kNew)
    return false;
  WebAddress address;
  if (!address.parse(url_, true)) {
    fail("not an http or https address with a host");
    return false;
  }
  address_ = address.text();
  logUrl_ = address.withoutUserInfo();
  return true;
}

void WinHttpHelper::start(const CurlApi &curl, CURLM *multi) {
  // An empty address_ means that prepare() has not accepted this request, so there is nothing to
  // send.
  if (state_ != kNew || address_.empty())
    return;
  CURL *easy = curl.easy_init();
  if (easy == nullptr) {
    fail("no transfer handle");
    return;
  }
  bool ok = curl.easy_setopt(easy, CURLOPT_URL, address_.c_str()) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075500
  ok = ok && curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
  ok = ok && curl.easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK;
#endif
  // Until the multi handle accepts the transfer, easy_ stays null and fail() has no handle to
  // release. Each early exit therefore cleans up the local handle itself.
  if (!ok) {
    curl.easy_cleanup(easy);
    fail("address refused");
    return;
  }
  curl.easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Through a proxy tunnel only the server's own answer counts.
  curl.easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WinHttpHelper::onHeader);
  curl.easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WinHttpHelper::onBody);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl.easy_setopt(easy, CURLOPT_PRIVATE, this);
  if (!body_.empty()) {
    // The size has to be set before the body: CURLOPT_COPYPOSTFIELDS copies that many bytes at
    // once, and without a size it would stop at the first zero byte.
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body_.size()));
    curl.easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body_.c_str());
  }
  HttpLibrary::useCertificates(easy);
  if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
    curl.easy_cleanup(easy);
    fail("transfer not accepted");
    return;
  }
  curl_ = &curl;
  easy_ = easy;
  multi_ = multi;
  state_ = kSent;
}

size_t WinHttpHelper::onHeader(char *data, size_t size, size_t count, void *self) {
  WinHttpHelper *request = static_cast<WinHttpHelper *>(self);
  size_t bytes = size * count;
  request->idle_ = 0.0;
  request->windowBytes_ += bytes;
  if (request->state_ == kSent)
    request->state_ = kAwaitingResponse;
  if (!request->reply_.headerLine(data, bytes)) {
    // The reason is just noted here, because fail() would clean up the handle while libcurl is
    // still inside its callback. onTransferDone() picks it up afterwards.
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
  request->windowBytes_ += bytes;
  if (!request->reply_.bodyData(data, bytes)) {
    request->stopReason_ = request->reply_.getError();
    // Returning a count other than the one passed in makes libcurl end the transfer with a write
    // error.
    return 0;
  }
  return bytes;
}

void WinHttpHelper::update(double seconds, const HttpLimits &limits) {
  if (isFinal())
    return;
  // The clocks also run for a request still in kNew, so time spent waiting for the library counts
  // against the limits.
  idle_ += seconds;
  age_ += seconds;
  windowTime_ += seconds;
  if (idle_ > limits.inactivity) {
    fail("nothing received for " + secondsText(limits.inactivity));
  } else if (age_ > limits.total) {
    fail("not done within " + secondsText(limits.total));
  } else if (windowTime_ >= limits.lowSpeedTime) {
    // A peer that sends a little now and then never goes quiet for long.
    if (double(windowBytes_) < limits.lowSpeedBytes * windowTime_)
      fail("fewer than " + std::to_string(long(limits.lowSpeedBytes)) + " bytes a second for " +
           secondsText(windowTime_));
    windowTime_ = 0.0;
    windowBytes_ = 0;
  }
}

void WinHttpHelper::onTransferDone(int code) {
  if (isFinal())
    return;
  // A reason noted by a callback comes first, since libcurl itself would report no more than a
  // general write error.
  if (!stopReason_.empty()) {
    fail(stopReason_);
  } else if (code != CURLE_OK) {
    fail(curl_ ? curl_->easy_strerror(CURLcode(code)) : "transfer failed");
  } else if (!reply_.headersDone() || reply_.getStatus() != 200) {
    fail("incomplete answer");
  } else {
    finish(kComplete);
  }
}

void WinHttpHelper::fail(const std::string &why) {
  if (isFinal())
    return;
  KEngine::log("HTTP request to %s failed: %s", logUrl_.c_str(), why.c_str());
  finish(kFailed);
}

void WinHttpHelper::finish(int state) {
  if (isFinal())
    return;
  // The state is set before the handle goes, so isFinal() already holds while detach() runs.
  state_ = state;
  detach();
}

void WinHttpHelper::detach() {
  if (easy_ == nullptr)
    return;
  // libcurl wants an easy handle taken out of its multi handle before it is cleaned up. Clearing
  // the pointers afterwards lets the destructor call this again without effect.
  if (multi_)
    curl_->multi_remove_handle(multi_, easy_);
  curl_->easy_cleanup(easy_);
  easy_ = nullptr;
  multi_ = nullptr;
}

std::vector<unsigned char> WinHttpHelper::takeBytes() {
  if (state_ != kComplete)
    return std::vector<unsigned char>();
  return reply_.takeBytes();
}

} // namespace HGUI
