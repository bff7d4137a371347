/*
 * Keeps the live requests in one list and drives them through a single multi handle. add() lists a
 * request and tries to start it; pump() starts those still waiting, lets libcurl move bytes,
 * passes on finished transfers, applies the time limits and then drops what is done. The multi
 * handle is made when the library reports ready, and until then requests stay in kNew. A caller
 * may hold a request longer than the list does, so its result outlives the removal.
 */
#include "services/http/WinHttpHelperManager.h"

#include "engine/src/generic/KEngine.h"
#include "gui/time/FrameTimer.h"
#include "services/http/HttpLibrary.h"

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

WinHttpHelperManager::WinHttpHelperManager() { HttpLibrary::startLoading(); }

WinHttpHelperManager::~WinHttpHelperManager() {
  // Failing each request takes its easy handle out of the multi handle, which must happen before
  // multi_cleanup(). Clearing the list alone would not do, as callers may still hold requests.
  for (auto &request : requests_)
    request->fail("stopped at shut-down");
  requests_.clear();
  if (multi_)
    HttpLibrary::api()->multi_cleanup(multi_);
}

void WinHttpHelperManager::disableTimeLimits() {
  limits_.inactivity = 1e9;
  limits_.total = 1e9;
  // No byte count is below zero, so the low-speed test cannot fail a request.
  limits_.lowSpeedBytes = 0.0;
}

std::shared_ptr<HGUI::WinHttpHelper> WinHttpHelperManager::add(const std::string &url, const std::string &body,
                                                               bool binary, size_t maxBytes) {
  auto request = std::make_shared<HGUI::WinHttpHelper>(url, body, binary, maxBytes);
  // Listed before it is checked, because startWaiting() looks for new requests in the list. One
  // with a refused address stays listed, already failed, until the next pump.
  requests_.push_back(request);
  if (request->prepare())
    startWaiting();
  return request;
}

void WinHttpHelperManager::startWaiting() {
  if (!multi_) {
    HttpLibrary::State state = HttpLibrary::state();
    if (state == HttpLibrary::kReady || state == HttpLibrary::kUnavailable) {
      std::string note = HttpLibrary::takeNote();
      if (!note.empty())
        KEngine::log("HTTP: %s", note.c_str());
    }
    if (state == HttpLibrary::kReady) {
      multi_ = HttpLibrary::api()->multi_init();
    } else if (state == HttpLibrary::kNotStarted) {
      HttpLibrary::startLoading(); // reset since this manager began
      return;
    } else if (state == HttpLibrary::kLoading) {
      return;
    }
    // Reached without a handle when the library is unavailable or multi_init() gave none. Waiting
    // longer would not help, so the new requests fail now.
    if (!multi_) {
      for (auto &request : requests_)
        if (request->getState() == HGUI::WinHttpHelper::kNew)
          request->fail("no HTTP library");
      return;
    }
  }
  for (auto &request : requests_)
    if (request->getState() == HGUI::WinHttpHelper::kNew)
      request->start(*HttpLibrary::api(), multi_);
}

void WinHttpHelperManager::update() { pump(g_gameStep); }

void WinHttpHelperManager::pump(double seconds) {
  startWaiting();
  if (multi_) {
    const CurlApi &curl = *HttpLibrary::api();
    int running = 0;
    curl.multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg *msg = curl.multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE)
        continue;
      // start() stored the request's own pointer as the private data of the handle, which leads
      // from the message back to its request.
      void *request = nullptr;
      curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
      // The result is read from the message before the call, since onTransferDone() removes the
      // handle and the message is not valid after that.
      if (request)
        static_cast<HGUI::WinHttpHelper *>(request)->onTransferDone(msg->data.result);
    }
  }
  // A copy: a request's pump may drop the caller's last other reference.
  std::vector<std::shared_ptr<HGUI::WinHttpHelper>> list = requests_;
  for (auto &request : list)
    request->update(seconds, limits_);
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
