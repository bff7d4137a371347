// Fuzz target: any bytes as a chunked-image description (pictures absent),
// loaded, drawn plain and scaled, cleared and loaded again.
#include "gui/image/ChunkedImage.h"
#include "gui/app/DebugFile.h"
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  ChunkedImage image;
  for (int pass = 0; pass < 2; ++pass) {
    image.load("/nonexistent-fuzz-pictures/", doc);
    for (size_t i = 0; i < image.getImageCount(); ++i)
      if (static_cast<int>(image.getPositions(i).size()) != image.getImage(i)->getCellCount())
        __builtin_trap(); // cell j and position j belong together
    image.draw(-5, 7, 1);
    image.drawScaled(3, 4, 640, 480, 0.5f);
    image.clear();
    if (image.isLoaded())
      __builtin_trap();
  }
  DebugFile::close();
  return 0;
}
