#pragma once
// The list of live HTTP requests and the libcurl multi handle that carries
// them. The update tick pumps it once on the main thread; the blocking
// script functions pump it themselves while they wait.
#include "services/http/WinHttpHelper.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class WinHttpHelperManager {
public:
  // Seconds (game time in the update tick) a request may go without any
  // incoming bytes before it fails.
  static constexpr double kDefaultInactivityLimit = 12.0;

  static WinHttpHelperManager *getInstance();
  // The manager, or none when no request was ever made.
  static WinHttpHelperManager *peekInstance();
  // Stops every transfer still running; their requests stay failed for
  // whoever still holds them.
  static void destroyInstance();

  // A new request, appended to the list and sent at once.
  std::shared_ptr<HGUI::WinHttpHelper> add(const std::string &url, const std::string &body, bool binary,
                                           size_t maxBytes);

  // Once per update tick, with the game step.
  void update();
  // Moves the bytes of every transfer, then runs each request's pump with
  // seconds of elapsed time and drops the requests that are finished.
  void pump(double seconds);

  size_t getRequestCount() const { return requests_.size(); }

  // Tests shorten the inactivity limit.
  void setInactivityLimit(double seconds) { inactivityLimit_ = seconds; }
  double getInactivityLimit() const { return inactivityLimit_; }

private:
  WinHttpHelperManager();
  ~WinHttpHelperManager();
  WinHttpHelperManager(const WinHttpHelperManager &) = delete;
  WinHttpHelperManager &operator=(const WinHttpHelperManager &) = delete;

  void *multi_ = nullptr; // CURLM
  std::vector<std::shared_ptr<HGUI::WinHttpHelper>> requests_; // oldest first
  double inactivityLimit_ = kDefaultInactivityLimit;
};

// Creates a request through the manager.
std::shared_ptr<HGUI::WinHttpHelper> createHttpRequest(const std::string &url, const std::string &body, bool binary,
                                                       size_t maxBytes);
