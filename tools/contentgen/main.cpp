// contentgen ASSETS_FOLDER
//
// Writes the game's placeholder content (our own pictures, data files and
// font copies, synthesised sounds and music) into the assets folder. The build runs it whenever it was
// rebuilt; the output depends only on this program and the system fonts.
#include "tools/contentgen/Content.h"
#include "tools/contentgen/EntityContent.h"
#include "tools/contentgen/FontContent.h"
#include "tools/contentgen/FrameworkContent.h"
#include "tools/contentgen/FrontEndContent.h"
#include "tools/contentgen/HudContent.h"
#include "tools/contentgen/InGameDialogContent.h"
#include "tools/contentgen/LevelContent.h"
#include "tools/contentgen/LevelSelectContent.h"
#include "tools/contentgen/ScreenStrings.h"
#include "tools/contentgen/SoundContent.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contentgen ASSETS_FOLDER\n");
    return 2;
  }
  try {
    contentgen::Content content(argv[1]);
    // Each module writes its own files and registers its cells, animations
    // and texts; finish() writes the files they share.
    contentgen::writeFrameworkContent(content);
    contentgen::writeFontContent(content);
    contentgen::writeFrontEndContent(content);
    contentgen::writeInGameDialogContent(content);
    contentgen::writeHudContent(content);
    contentgen::writeLevelContent(content);
    contentgen::writeSoundContent(content);
    contentgen::writeEntityContent(content);
    // Last: these fill only the gaps the modules above leave, the level
    // select's own first.
    contentgen::writeLevelSelectContent(content);
    contentgen::addScreenStrings(content);
    content.finish();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "contentgen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
