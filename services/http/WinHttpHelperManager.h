#pragma once
// The list of live HTTP requests and the libcurl multi handle that carries
// them. The update tick pumps it once on the main thread; the blocking
// script functions pump it themselves while they wait. The first request
// has libcurl loaded on a worker (HttpLibrary); until it is there the
// requests wait.
#include "services/http/WinHttpHelper.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class WinHttpHelperManager {
public:
  // Seconds (game time in the update tick) a request may go without any
  // incoming bytes before it fails.
  static constexpr double kDefaultInactivityLimit = HttpLimits().inactivity;

  static WinHttpHelperManager *getInstance();
  // The manager, or none when no request was ever made.
  static WinHttpHelperManager *peekInstance();
  // Stops every transfer still running; their requests stay failed for
  // whoever still holds them.
  static void destroyInstance();

  // A new request, appended to the list and sent at once (at the next pump
  // when libcurl is still being loaded).
  std::shared_ptr<HGUI::WinHttpHelper> add(const std::string &url, const std::string &body, bool binary,
                                           size_t maxBytes);

  // Once per update tick, with the game step.
  void update();
  // Moves the bytes of every transfer, then runs each request's pump with
  // seconds of elapsed time and drops the requests that are finished.
  void pump(double seconds);

  size_t getRequestCount() const { return requests_.size(); }

  // Tests shorten the limits, or turn them all off where their ticks are
  // not paced by real time.
  void setInactivityLimit(double seconds) { limits_.inactivity = seconds; }
  double getInactivityLimit() const { return limits_.inactivity; }
  void setLimits(const HttpLimits &limits) { limits_ = limits; }
  const HttpLimits &getLimits() const { return limits_; }
  void disableTimeLimits();

private:
  WinHttpHelperManager();
  ~WinHttpHelperManager();
  WinHttpHelperManager(const WinHttpHelperManager &) = delete;
  WinHttpHelperManager &operator=(const WinHttpHelperManager &) = delete;

  // Starts the waiting requests once libcurl is there.
  void startWaiting();

  void *multi_ = nullptr; // CURLM
  std::vector<std::shared_ptr<HGUI::WinHttpHelper>> requests_; // oldest first
  HttpLimits limits_;
};

// Creates a request through the manager.
std::shared_ptr<HGUI::WinHttpHelper> createHttpRequest(const std::string &url, const std::string &body, bool binary,
                                                       size_t maxBytes);
