#include "services/http/OnlineSettings.h"

#include <cstdlib>

namespace OnlineSettings {

const char kHighScoreServerVariable[] = "GREYGOO_HIGHSCORE_SERVER";
const char kAdvertServerVariable[] = "GREYGOO_ADVERT_SERVER";
const char kPrintBodyVariable[] = "GREYGOO_PRINT_BODY";

namespace {

std::string variable(const char *name) {
  const char *value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// A base address always ends in '/': a path glued to "http://host" must
// stay a path and never turn into part of the host name.
std::string baseAddress(const char *name) {
  std::string base = variable(name);
  if (!base.empty() && base.back() != '/')
    base += '/';
  return base;
}

} // namespace

std::string highScoreServer() { return baseAddress(kHighScoreServerVariable); }
std::string advertServer() { return baseAddress(kAdvertServerVariable); }

std::string printWebsiteBody() {
  std::string body = variable(kPrintBodyVariable);
  return body.empty() ? std::string("websiteprint@greygoodevstudio") : body;
}

std::string joinUrl(const std::string &base, const std::string &path) {
  if (base.empty())
    return path;
  size_t skip = 0;
  while (skip < path.size() && path[skip] == '/')
    ++skip;
  std::string out = base;
  if (out.back() != '/')
    out += '/';
  return out + path.substr(skip);
}

} // namespace OnlineSettings
