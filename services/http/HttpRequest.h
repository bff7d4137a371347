#pragma once
// The caller's handle on one HTTP request: start it with get or post, then
// poll getStatus until it is no longer busy. A handle starts one request.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace HGUI {
class WinHttpHelper;
}

class HttpRequest {
public:
  enum Status { kBusy = 1, kDone = 2, kFailed = 3 };
  // Mode 1 collects the body as bytes; any other mode as text.
  static constexpr int kBinaryMode = 1;
  // Largest answer a request accepts unless the caller says otherwise.
  static constexpr size_t kDefaultMaxBytes = 1024 * 1024;

  HttpRequest();
  ~HttpRequest();

  // False (and nothing sent) when this handle already started a request.
  bool get(const std::string &url, int mode, size_t maxBytes = kDefaultMaxBytes);
  // An empty body makes it a GET.
  bool post(const std::string &url, const std::string &body, int mode, size_t maxBytes = kDefaultMaxBytes);

  bool isStarted() const { return started_; }
  // 1 busy, 2 done, 3 failed (also when never started).
  int getStatus() const;
  // The text received so far; empty in binary mode.
  std::string getText() const;
  // The binary body of a finished request; the caller owns it, and a
  // second call yields none.
  std::vector<unsigned char> takeBytes();
  // Gives up on a busy request: it fails.
  void cancel(const std::string &why);

private:
  bool start(const std::string &url, const std::string &body, int mode, size_t maxBytes);

  std::shared_ptr<HGUI::WinHttpHelper> helper_;
  bool started_ = false;
  int mode_ = 0;
};
