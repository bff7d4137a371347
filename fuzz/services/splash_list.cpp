// Fuzz target: any bytes as the advert list an advert server sends, chosen
// from against a few shown records; the records are then updated as a run
// would update them.
#include "services/splashads/SplashAdList.h"
#include "services/splashads/SplashShownRecords.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool quiet = (SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char *>(data), size);
  SplashShownRecords records;
  records.markShown("shown");
  records.noteNotChosen({"seen", "shown"});
  SplashChoice choice = SplashAdList::choose(text, SplashEnvironment(), records);
  for (const SplashButton &b : choice.buttons)
    if (!b.closes && !SplashAdList::isAcceptableButtonUrl(b.url))
      __builtin_trap();
  if (choice.chosen)
    records.markShown(choice.name);
  records.noteNotChosen(choice.notChosen);
  if (records.getRecords().size() > SplashShownRecords::kMaxRecords)
    __builtin_trap();
  return 0;
}
