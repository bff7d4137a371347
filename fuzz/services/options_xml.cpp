// Fuzz target: any bytes as "options.xml", read into fresh settings, which
// must come out in range; what they write must read back to the same text.
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "services/display/DisplaySource.h"
#include "services/options/Options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A 1920 x 1080 desktop offering the usual sizes, so no SDL display is
// needed.
class FixedScreen : public DisplaySource {
public:
  int getDesktopWidth() override { return 1920; }
  int getDesktopHeight() override { return 1080; }
  bool fitsDesktop(int width, int height) override { return width <= 1920 && height + 30 <= 1080; }
  std::vector<KDisplayMode> enumerateDisplayModes() override {
    return {{1920, 1080, 32, 60}, {1366, 768, 16, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}};
  }
};

void check(bool ok) {
  if (!ok)
    std::abort();
}

std::string readBack(const std::string &text) {
  XmlDocument doc;
  doc.parse(text);
  Options options;
  options.readXML(doc);
  return options.toXmlText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  static FixedScreen screen;
  DisplaySource::install(&screen);

  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  Options options;
  options.readXML(doc);

  check(options.getMusicVolume() >= 0 && options.getMusicVolume() <= 1);
  check(options.getEffectVolume() >= 0 && options.getEffectVolume() <= 1);
  check(options.getSensitivity() >= 0 && options.getSensitivity() <= 1);
  check(options.getControlMethod() >= 0 && options.getControlMethod() <= 8);
  check(options.getControlMethod() != kInputAccelerometer);
  check(options.getNumRuns() >= 0 && options.getNumLevelsPlayed() >= 0 && options.getNumThreeFingerTaps() >= 0);
  options.getWideLayoutWidth();

  const std::string written = options.toXmlText();
  check(readBack(written) == written);
  return 0;
}
