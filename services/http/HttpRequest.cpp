/*
 * Holds one request's shared helper and turns its state into the three status numbers callers
 * poll. Polling only reads that state; the request moves on when the manager is updated in the
 * game's tick.
 */
#include "services/http/HttpRequest.h"

#include "services/http/WinHttpHelperManager.h"

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() = default;

bool HttpRequest::get(const std::string &url, int mode, size_t maxBytes) {
  return start(url, std::string(), mode, maxBytes);
}

bool HttpRequest::post(const std::string &url, const std::string &body, int mode, size_t maxBytes) {
  return start(url, body, mode, maxBytes);
}

bool HttpRequest::start(const std::string &url, const std::string &body, int mode, size_t maxBytes) {
  if (started_)
    return false;
  mode_ = mode;
  helper_ = createHttpRequest(url, body, mode == kBinaryMode, maxBytes);
  // From here on the handle is used up, even if the request fails; a retry needs a new
  // HttpRequest.
  started_ = true;
  return true;
}

int HttpRequest::getStatus() const {
  if (!helper_)
    return kFailed;
  switch (helper_->getState()) {
  case HGUI::WinHttpHelper::kFailed:
    return kFailed;
  case HGUI::WinHttpHelper::kComplete:
    return kDone;
  // Whatever is neither failed nor complete counts as busy, so callers keep polling.
  default:
    return kBusy;
  }
}

std::string HttpRequest::getText() const {
  if (!helper_ || mode_ == kBinaryMode)
    return std::string();
  return helper_->getText();
}

std::vector<unsigned char> HttpRequest::takeBytes() {
  if (!helper_)
    return std::vector<unsigned char>();
  return helper_->takeBytes();
}

void HttpRequest::cancel(const std::string &why) {
  if (helper_)
    helper_->fail(why);
}
