#pragma once
// libcurl and the TLS certificates, loaded on a worker thread when the
// first request is made: the game maps neither at start-up unless an
// online service needs them, and the main thread never parses the
// certificate bundle (that took a whole update tick).
//
// Requests made before the worker is done wait (busy) in the manager.
#include <curl/curl.h>

#include <string>

// The libcurl calls the HTTP layer makes.
struct CurlApi {
  CURLcode (*global_init)(long flags);
  CURLM *(*multi_init)();
  CURLMcode (*multi_cleanup)(CURLM *multi);
  CURLMcode (*multi_add_handle)(CURLM *multi, CURL *easy);
  CURLMcode (*multi_remove_handle)(CURLM *multi, CURL *easy);
  CURLMcode (*multi_perform)(CURLM *multi, int *running);
  CURLMsg *(*multi_info_read)(CURLM *multi, int *left);
  CURL *(*easy_init)();
  void (*easy_cleanup)(CURL *easy);
  CURLcode (*easy_setopt)(CURL *easy, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL *easy, CURLINFO info, ...);
  const char *(*easy_strerror)(CURLcode code);
  curl_version_info_data *(*version_info)(CURLversion age);
};

namespace HttpLibrary {

enum State { kNotStarted, kLoading, kReady, kUnavailable };

// Starts the worker unless it has started already.
void startLoading();
// Where the worker is; never waits.
State state();
// The calls, once libcurl is loaded (they stay after a reset); none before.
const CurlApi *api();
// Hands the worker's certificates to one transfer, so that libcurl does
// not read the bundle itself. Without them (a TLS library other than the
// one expected, or no bundle) libcurl keeps its own way.
void useCertificates(CURL *easy);

// What went wrong while loading, once (empty when nothing did): the
// caller logs it.
std::string takeNote();

// Waits for the worker and forgets the certificates: the next request
// loads them again. libcurl stays mapped. Shut-down and tests.
void reset();
// Tests: the bundle the next load reads instead of libcurl's own.
void setCertificateFile(const std::string &path);
// Tests: how long the process's exit waits for a running worker (10 s
// unless set), so that a busy machine's slow worker is still waited for.
void setExitWait(double seconds);

} // namespace HttpLibrary
