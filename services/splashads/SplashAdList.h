#pragma once
// The advert list "splash_release.xml" and the choice of this run's advert:
//   <splashes>
//     <splash splashname=".." url="pic.png" showtimes="1" showfrequency="1">
//       <showonlywhen><os>linux</os><os>mac</os></showonlywhen>
//       <dontshowwhen><store>..</store></dontshowwhen>
//       <buttons><button x1=".." y1=".." x2=".." y2=".." action="url" url="https://.." /></buttons>
//     </splash> ...
//   </splashes>
// Adverts are in priority order: the first that suits this game and has
// not been shown too often or too recently is taken.
#include "services/splashads/SplashShownRecords.h"

#include <string>
#include <vector>

class XmlElement;

// What the game tells the advert server about itself.
struct SplashEnvironment {
  std::string game = "morselworld2";
  std::string os = "linux";
  std::string device = "desktop";
  std::string version = "release";
  std::string internet = "unknown";
  std::string store = "harrowgames";
};

// An area of the advert picture, in its pixels. A button that does not
// close opens url; only an absolute http or https address is kept.
struct SplashButton {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool closes = true;
  std::string url;
};

struct SplashChoice {
  bool chosen = false;
  std::string name;
  std::string url; // the picture, relative to the advert server
  std::vector<SplashButton> buttons;
  // Names passed over this run (the chosen one excluded); their records
  // count one more run since they were shown.
  std::vector<std::string> notChosen;
};

namespace SplashAdList {

// Longest advert address a button keeps.
const size_t kMaxButtonUrl = 2048;

// Parses the list text and picks the advert. Text that is not well-formed
// XML as a whole (a list cut short, too) chooses nothing.
SplashChoice choose(const std::string &text, const SplashEnvironment &env, const SplashShownRecords &records);

// True when some child of condition named key holds exactly value; fallback
// when no child has that name.
bool matchesKey(XmlElement &condition, const std::string &key, const std::string &value, bool fallback);

// An absolute http or https address of at most kMaxButtonUrl bytes, with a
// host and no blanks or control characters.
bool isAcceptableButtonUrl(const std::string &url);

} // namespace SplashAdList
