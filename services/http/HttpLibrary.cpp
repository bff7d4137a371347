#include "services/http/HttpLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// OpenSSL's certificate store, held opaque: its calls are looked up in the
// TLS library libcurl brought in.
typedef void X509Store;
struct SslApi {
  X509Store *(*store_new)();
  void (*store_free)(X509Store *);
  int (*store_load_locations)(X509Store *, const char *file, const char *dir);
  int (*store_set_flags)(X509Store *, unsigned long flags);
  void (*ctx_set1_cert_store)(void *ctx, X509Store *);
};
// Chains that end at any certificate of the store are trusted, as libcurl
// sets up its own store.
const unsigned long kPartialChain = 0x80000;

std::mutex g_mutex; // guards the worker thread object and the test file
// Never destroyed: a worker still running at exit must not end the process.
std::thread &g_worker = *new std::thread;
std::atomic<int> g_state{HttpLibrary::kNotStarted};
// The process's exit waits for a running worker (a few seconds at most):
// libraries torn down at exit under a worker still inside them would be
// used after being freed. Never destroyed, as the worker.
std::mutex &g_exitMutex = *new std::mutex;
std::condition_variable &g_workerEnded = *new std::condition_variable;
bool g_working = false; // guarded by g_exitMutex
std::chrono::duration<double> g_exitWait(10.0); // guarded by g_exitMutex
CurlApi g_curl;
// Set once libcurl is there; it stays loaded, and its calls stay good,
// through every reset.
std::atomic<bool> g_curlLoaded{false};
SslApi g_ssl;
X509Store *g_store = nullptr;
std::string g_certificateFile;
// What went wrong on the worker, for the main thread's log (the log is
// the main thread's); guarded by g_mutex.
std::string g_note;

void note(const std::string &text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_note = text;
}

template <typename F> bool find(void *library, const char *name, F &fn) {
  fn = reinterpret_cast<F>(dlsym(library, name));
  return fn != nullptr;
}

// OpenSSL frees its tables from an exit handler of its own, which could run
// while the worker reads certificates; told first, it leaves them to the
// end of the process.
void keepTlsTablesToTheEnd() {
  void *crypto = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
  int (*init)(uint64_t, const void *) = nullptr;
  if (crypto && find(crypto, "OPENSSL_init_crypto", init))
    init(0x00080000L /* OPENSSL_INIT_NO_ATEXIT */, nullptr);
}

bool loadCurl() {
  if (g_curlLoaded)
    return true;
  keepTlsTablesToTheEnd();
  void *lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char *why = dlerror();
    note(std::string("libcurl not loaded: ") + (why ? why : "?"));
    return false;
  }
  CurlApi &c = g_curl;
  bool ok = find(lib, "curl_global_init", c.global_init) && find(lib, "curl_multi_init", c.multi_init) &&
            find(lib, "curl_multi_cleanup", c.multi_cleanup) &&
            find(lib, "curl_multi_add_handle", c.multi_add_handle) &&
            find(lib, "curl_multi_remove_handle", c.multi_remove_handle) &&
            find(lib, "curl_multi_perform", c.multi_perform) && find(lib, "curl_multi_info_read", c.multi_info_read) &&
            find(lib, "curl_easy_init", c.easy_init) && find(lib, "curl_easy_cleanup", c.easy_cleanup) &&
            find(lib, "curl_easy_setopt", c.easy_setopt) && find(lib, "curl_easy_getinfo", c.easy_getinfo) &&
            find(lib, "curl_easy_strerror", c.easy_strerror) && find(lib, "curl_version_info", c.version_info);
  if (!ok || c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    note("libcurl not usable");
    return false;
  }
  g_curlLoaded = true;
  return true;
}

// The store of the bundle libcurl would read (or the tests' file), built
// here rather than inside the first transfer.
X509Store *loadCertificates(const std::string &testFile) {
  curl_version_info_data *info = g_curl.version_info(CURLVERSION_NOW);
  if (!info || !info->ssl_version || std::strncmp(info->ssl_version, "OpenSSL/3", 9) != 0)
    return nullptr;
  void *ssl = dlopen("libssl.so.3", RTLD_NOW | RTLD_NOLOAD);
  void *crypto = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_NOLOAD);
  SslApi &s = g_ssl;
  if (!ssl || !crypto || !find(crypto, "X509_STORE_new", s.store_new) ||
      !find(crypto, "X509_STORE_free", s.store_free) ||
      !find(crypto, "X509_STORE_load_locations", s.store_load_locations) ||
      !find(crypto, "X509_STORE_set_flags", s.store_set_flags) ||
      !find(ssl, "SSL_CTX_set1_cert_store", s.ctx_set1_cert_store))
    return nullptr;
  const char *file = nullptr;
  const char *dir = nullptr;
  if (!testFile.empty()) {
    file = testFile.c_str();
  } else if (info->age >= CURLVERSION_NINTH) {
    file = info->cainfo;
    dir = info->capath;
  }
  if (!file && !dir)
    return nullptr;
  X509Store *store = s.store_new();
  if (!store)
    return nullptr;
  if (s.store_load_locations(store, file, dir) != 1) {
    note(std::string("certificates not read from ") + (file ? file : dir) + ", libcurl reads its own");
    s.store_free(store);
    return nullptr;
  }
  s.store_set_flags(store, kPartialChain);
  return store;
}

void work(std::string testFile) {
  if (!loadCurl()) {
    g_state = HttpLibrary::kUnavailable;
  } else {
    g_store = loadCertificates(testFile);
    g_state = HttpLibrary::kReady;
  }
  std::lock_guard<std::mutex> lock(g_exitMutex);
  g_working = false;
  g_workerEnded.notify_all();
}

void waitForWorkerAtExit() {
  std::unique_lock<std::mutex> lock(g_exitMutex);
  g_workerEnded.wait_for(lock, g_exitWait, [] { return !g_working; });
}

CURLcode installStore(CURL *, void *sslContext, void *) {
  g_ssl.ctx_set1_cert_store(sslContext, g_store);
  return CURLE_OK;
}

} // namespace

namespace HttpLibrary {

void startLoading() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_state != kNotStarted)
    return;
  g_state = kLoading;
  static const bool waitsAtExit = std::atexit(waitForWorkerAtExit) == 0;
  (void)waitsAtExit;
  {
    std::lock_guard<std::mutex> exitLock(g_exitMutex);
    g_working = true;
  }
  g_worker = std::thread(work, g_certificateFile);
}

State state() { return State(g_state.load()); }

const CurlApi *api() { return g_curlLoaded ? &g_curl : nullptr; }

void useCertificates(CURL *easy) {
  if (g_state != kReady || !g_store)
    return;
  if (g_curl.easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &installStore) != CURLE_OK)
    return;
  g_curl.easy_setopt(easy, CURLOPT_CAINFO, static_cast<char *>(nullptr));
  g_curl.easy_setopt(easy, CURLOPT_CAPATH, static_cast<char *>(nullptr));
  g_curl.easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
}

std::string takeNote() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string text;
  text.swap(g_note);
  return text;
}

void reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_worker.joinable())
    g_worker.join();
  if (g_store)
    g_ssl.store_free(g_store);
  g_store = nullptr;
  g_state = kNotStarted;
}

void setExitWait(double seconds) {
  std::lock_guard<std::mutex> lock(g_exitMutex);
  g_exitWait = std::chrono::duration<double>(seconds);
}

void setCertificateFile(const std::string &path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_certificateFile = path;
}

} // namespace HttpLibrary
