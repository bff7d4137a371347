// Fuzz target: any bytes as a chunked-image description (pictures absent),
// loaded, drawn plain and scaled, cleared and loaded again; and the same
// bytes as a description file read for the pictures to decode ahead.
#include "gui/image/ChunkedImage.h"
#include "gui/app/DebugFile.h"
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "engine/sdl/KPicturePrefetch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A folder of its own, without pictures, for the description file; gone
// when the run ends.
struct ScratchFolder {
  ScratchFolder() {
    char name[] = "/tmp/fuzz-chunked-image-XXXXXX";
    if (!mkdtemp(name))
      std::abort();
    path = std::string(name) + "/";
  }
  ~ScratchFolder() {
    std::remove((path + "page.xml").c_str());
    std::remove(path.c_str());
  }
  std::string path;
};

const std::string &scratchFolder() {
  static const ScratchFolder folder;
  return folder.path;
}

} // namespace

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

  const std::string path = scratchFolder() + "page.xml";
  if (FILE *file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  ChunkedImage::prefetch(scratchFolder(), "page");
  KPicturePrefetch::dropAll();
  DebugFile::close();
  return 0;
}
