#include "FrameworkContent.h"

#include "Content.h"

namespace contentgen {

void writeFrameworkContent(Content &content) {
  ImageMapSheet &boot = content.addSheet("bootscreen");
  boot.setAlwaysNeeded(true);
  Canvas bar(256, 24);
  bar.roundedGradientBox(0, 0, 256, 24, 8, Rgba(120, 200, 255), Rgba(30, 90, 170), Rgba(20, 40, 80), 2);
  boot.addCell("bootbar", bar);
  content.addString("ok", "OK");
}

} // namespace contentgen
