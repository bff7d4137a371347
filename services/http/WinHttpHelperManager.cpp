#include "services/http/WinHttpHelperManager.h"

#include "gui/time/FrameTimer.h"

#include <curl/curl.h>

#include <algorithm>

namespace {
WinHttpHelperManager *g_instance = nullptr;
}

WinHttpHelperManager *WinHttpHelperManager::getInstance() {
  if (!g_instance)
    g_instance = new WinHttpHelperManager();
  return g_instance;
}

WinHttpHelperManager *WinHttpHelperManager::peekInstance() { return g_instance; }

void WinHttpHelperManager::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

WinHttpHelperManager::WinHttpHelperManager() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

WinHttpHelperManager::~WinHttpHelperManager() {
  for (auto &request : requests_)
    request->fail("stopped at shut-down");
  requests_.clear();
  if (multi_)
    curl_multi_cleanup(multi_);
  curl_global_cleanup();
}

std::shared_ptr<HGUI::WinHttpHelper> WinHttpHelperManager::add(const std::string &url, const std::string &body,
                                                               bool binary, size_t maxBytes) {
  auto request = std::make_shared<HGUI::WinHttpHelper>(url, body, binary, maxBytes);
  request->start(multi_);
  requests_.push_back(request);
  return request;
}

void WinHttpHelperManager::update() { pump(g_gameStep); }

void WinHttpHelperManager::pump(double seconds) {
  if (multi_) {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE)
        continue;
      void *request = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
      if (request)
        static_cast<HGUI::WinHttpHelper *>(request)->onTransferDone(msg->data.result);
    }
  }
  // A copy: a request's pump may drop the caller's last other reference.
  std::vector<std::shared_ptr<HGUI::WinHttpHelper>> list = requests_;
  for (auto &request : list)
    request->update(seconds, inactivityLimit_);
  requests_.erase(std::remove_if(requests_.begin(), requests_.end(),
                                 [](const std::shared_ptr<HGUI::WinHttpHelper> &r) {
                                   return r->isFinal() && !r->isCallbackActive();
                                 }),
                  requests_.end());
}

std::shared_ptr<HGUI::WinHttpHelper> createHttpRequest(const std::string &url, const std::string &body, bool binary,
                                                       size_t maxBytes) {
  return WinHttpHelperManager::getInstance()->add(url, body, binary, maxBytes);
}
