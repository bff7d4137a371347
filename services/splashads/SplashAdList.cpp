/*
 * Turns the advert list text into one choice. choose walks the splashes in file order;
 * suitsEnvironment drops those whose conditions do not fit, the shown records then decide whether
 * a splash is due, and readButtons runs only for the one taken. The walk goes on after the choice
 * just to gather the remaining names. Nothing is kept between calls, and the records are only
 * read.
 */
#include "services/splashads/SplashAdList.h"

#include "gui/data/XmlDocument.h"
#include "services/http/WebAddress.h"

#include <algorithm>

namespace SplashAdList {

namespace {

struct Key {
  const char *name;
  const std::string SplashEnvironment::*value;
};

const Key kKeys[] = {{"game", &SplashEnvironment::game},         {"os", &SplashEnvironment::os},
                     {"device", &SplashEnvironment::device},     {"version", &SplashEnvironment::version},
                     {"internet", &SplashEnvironment::internet}, {"store", &SplashEnvironment::store}};

// In showonlywhen every key must pass, and a key the block does not name passes by the fallback
// true. In dontshowwhen a single matching key is enough to refuse, so an unnamed key falls back to
// false. With os "linux", a showonlywhen holding os linux and os mac passes: os matches and the
// other five keys fall back.
bool suitsEnvironment(XmlElement &splash, const SplashEnvironment &env) {
  XmlElement only = splash.nextChildNamed("showonlywhen");
  // The search position stays with the element, so it is reset after each lookup; otherwise a
  // dontshowwhen standing before showonlywhen would be missed.
  splash.resetChildIterator();
  if (only.isValid())
    for (const Key &k : kKeys)
      if (!matchesKey(only, k.name, env.*k.value, true))
        return false;
  XmlElement never = splash.nextChildNamed("dontshowwhen");
  splash.resetChildIterator();
  if (never.isValid())
    for (const Key &k : kKeys)
      if (matchesKey(never, k.name, env.*k.value, false))
        return false;
  return true;
}

std::vector<SplashButton> readButtons(XmlElement &splash) {
  std::vector<SplashButton> buttons;
  XmlElement list = splash.nextChildNamed("buttons");
  splash.resetChildIterator();
  if (!list.isValid())
    return buttons;
  for (XmlElement e = list.nextChildNamed("button"); e.isValid(); e = list.nextChildNamed("button")) {
    SplashButton b;
    e.getIntAttribute("x1", &b.x1);
    e.getIntAttribute("y1", &b.y1);
    e.getIntAttribute("x2", &b.x2);
    e.getIntAttribute("y2", &b.y2);
    std::string action;
    std::string url;
    bool hasAction = !e.getStringAttribute("action", &action);
    e.getStringAttribute("url", &url);
    // A button that would open anything but a web address just closes.
    b.closes = !(hasAction && action == "url" && isAcceptableButtonUrl(url));
    if (!b.closes)
      b.url = url;
    // Kept even when its address was refused: the area then closes, with url left empty.
    buttons.push_back(b);
  }
  return buttons;
}

} // namespace

// Children of the same name are alternatives, and one exact, case-sensitive match is enough. The
// reset at the start lets callers test one condition for key after key.
bool matchesKey(XmlElement &condition, const std::string &key, const std::string &value, bool fallback) {
  bool any = false;
  bool match = false;
  condition.resetChildIterator();
  for (XmlElement e = condition.nextChildNamed(key); e.isValid(); e = condition.nextChildNamed(key)) {
    any = true;
    if (e.getText() == value)
      match = true;
  }
  return any ? match : fallback;
}

bool isAcceptableButtonUrl(const std::string &url) {
  WebAddress address;
  return url.size() <= kMaxButtonUrl && address.parse(url);
}

SplashChoice choose(const std::string &text, const SplashEnvironment &env, const SplashShownRecords &records) {
  SplashChoice choice;
  XmlDocument doc;
  // A list cut short still leaves its first elements in the tree; only a
  // whole list is read.
  if (!doc.loadFileText(text, "splash_release.xml"))
    return choice;
  XmlElement list = doc.getFirstChildElement("splashes");
  if (!list.isValid())
    return choice;
  for (XmlElement splash = list.nextChildNamed("splash"); splash.isValid(); splash = list.nextChildNamed("splash")) {
    std::string name;
    splash.getStringAttribute("splashname", &name);
    if (choice.chosen) {
      choice.notChosen.push_back(name);
      continue;
    }
    // A splash refused here is not noted as passed over, so its record does not age.
    if (!suitsEnvironment(splash, env))
      continue;
    std::string url;
    int showTimes = 1;
    int showFrequency = 1;
    splash.getStringAttribute("url", &url);
    splash.getIntAttribute("showtimes", &showTimes);
    splash.getIntAttribute("showfrequency", &showFrequency);
    const SplashShownRecord *record = records.find(name);
    // With showtimes 3 and showfrequency 2, a showing leaves the record at 1 and 1. The next run
    // fails 1 >= 2 and notes the name, which raises the count to 2; the run after that qualifies.
    bool qualifies = !record || (record->timesshown < showTimes && record->runssincelastshown >= showFrequency);
    if (!qualifies) {
      choice.notChosen.push_back(name);
      continue;
    }
    choice.chosen = true;
    choice.name = name;
    choice.url = url;
    choice.buttons = readButtons(splash);
  }
  // The list may hold the chosen name more than once; without this its record would age as if
  // passed over.
  if (choice.chosen)
    choice.notChosen.erase(std::remove(choice.notChosen.begin(), choice.notChosen.end(), choice.name),
                           choice.notChosen.end());
  return choice;
}

} // namespace SplashAdList
