#pragma once
// The addresses of the high-score and advert servers, and the body the
// website-print request posts. They come from the environment, so a build
// never carries a server address of its own:
//   GREYGOO_HIGHSCORE_SERVER  base address of the high-score pages
//   GREYGOO_ADVERT_SERVER     base address of the advert list and pictures
//   GREYGOO_PRINT_BODY        the website-print body (a default otherwise)
#include <string>

namespace OnlineSettings {

extern const char kHighScoreServerVariable[];
extern const char kAdvertServerVariable[];
extern const char kPrintBodyVariable[];

// The base address, ending in '/', or empty when the variable is not set.
std::string highScoreServer();
std::string advertServer();
std::string printWebsiteBody();

// base + path, with one '/' between them.
std::string joinUrl(const std::string &base, const std::string &path);

} // namespace OnlineSettings
