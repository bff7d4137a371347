#pragma once
// One HTTP GET or POST, carried by a libcurl easy handle inside the
// request manager's multi handle. Everything runs on the main thread: the
// manager's pump moves the bytes and calls back into the request, so no
// other thread ever touches it. A request made before libcurl is loaded
// waits, new, until the manager starts it.
//
// Shared between the manager's list and the caller's HttpRequest; freed
// when the last holder lets go.
#include "services/http/HttpReply.h"

#include <cstddef>
#include <string>
#include <vector>

typedef void CURL;
typedef void CURLM;
struct CurlApi;

// "12 s", for log lines.
std::string secondsText(double seconds);

// How long a request may take, in seconds of game time.
struct HttpLimits {
  double inactivity = 12.0; // without any incoming byte
  double total = 60.0;      // from start to end, whatever comes in
  // Fewer than lowSpeedBytes a second on average over lowSpeedTime fails.
  double lowSpeedBytes = 100.0;
  double lowSpeedTime = 20.0;
};

namespace HGUI {

class WinHttpHelper {
public:
  enum State { kNew = 0, kFailed = 1, kSent = 2, kAwaitingResponse = 3, kReading = 4, kComplete = 5 };

  // A POST when body is not empty, else a GET. Nothing is sent before
  // start().
  WinHttpHelper(const std::string &url, const std::string &body, bool binary, size_t maxBytes);
  ~WinHttpHelper();
  WinHttpHelper(const WinHttpHelper &) = delete;
  WinHttpHelper &operator=(const WinHttpHelper &) = delete;

  // Checks the address: state 1 when it is no http or https address with a
  // host (an address without a scheme is http). True when it may start.
  bool prepare();
  // Hands a prepared request to the multi handle: state 2, or 1 when
  // libcurl refuses it.
  void start(const CurlApi &curl, CURLM *multi);

  int getState() const { return state_; }
  bool isFinal() const { return state_ == kFailed || state_ == kComplete; }
  // True while the transfer is still inside the multi handle.
  bool isCallbackActive() const { return easy_ != nullptr; }

  // The pump, once per update tick: a request that is not final fails when
  // it goes past one of the limits with these seconds added.
  void update(double seconds, const HttpLimits &limits);

  // libcurl reports the transfer finished (code is a CURLcode).
  void onTransferDone(int code);
  // Gives up: state 1 (unless final) and the transfer is taken out of the
  // multi handle.
  void fail(const std::string &why);

  // The text received so far (empty in binary mode).
  std::string getText() const { return reply_.getText(); }
  // The binary body once complete; empty afterwards and in text mode.
  std::vector<unsigned char> takeBytes();

  const std::string &getUrl() const { return url_; }

private:
  static size_t onHeader(char *data, size_t size, size_t count, void *self);
  static size_t onBody(char *data, size_t size, size_t count, void *self);
  void finish(int state);
  void detach();

  std::string url_;
  std::string address_; // the checked address libcurl gets
  std::string logUrl_;  // the address without user or password
  std::string body_;
  HttpReply reply_;
  int state_ = kNew;
  double idle_ = 0.0;
  double age_ = 0.0;
  double windowTime_ = 0.0;   // of the current low-speed window
  size_t windowBytes_ = 0;    // bytes come in during it
  const CurlApi *curl_ = nullptr;
  CURLM *multi_ = nullptr;
  CURL *easy_ = nullptr;
  std::string stopReason_; // set when a callback stops the transfer
};

} // namespace HGUI
