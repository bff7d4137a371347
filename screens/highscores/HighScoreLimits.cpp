/*
 * Holds one shared table of score limits in memory and saves it as XML in the user folder. Limits
 * gathered during the run reach the disk through write, which destroyInstance calls before it
 * deletes the table.
 */
#include "screens/highscores/HighScoreLimits.h"

#include "gui/app/AppFolders.h"
#include "gui/data/XmlDocument.h"
#include "services/savefile/SaveFile.h"

namespace {
HighScoreLimits *g_instance = nullptr;
} // namespace

HighScoreLimits *HighScoreLimits::createInstance(const std::string &fileName) {
  // The first call fixes the file name; while a table exists, a later call returns it and ignores
  // its argument.
  if (!g_instance)
    g_instance = new HighScoreLimits(fileName);
  return g_instance;
}

HighScoreLimits *HighScoreLimits::peekInstance() { return g_instance; }

void HighScoreLimits::destroyInstance() {
  if (!g_instance)
    return;
  // Must come before the delete, because write reads the limits and the file name from the object.
  g_instance->write();
  delete g_instance;
  g_instance = nullptr;
}

void HighScoreLimits::fillDocument(XmlDocument &document) const {
  XmlElement root("highscorelimits");
  for (const Limit &limit : limits) {
    XmlElement entry("highscorelimit");
    entry.setStringAttribute("levelname", limit.levelName);
    entry.setIntAttribute("numplayers", limit.numPlayers);
    entry.setBoolAttribute("deadly", limit.deadly);
    entry.setIntAttribute("beforegameversion", limit.beforeGameVersion);
    entry.setIntAttribute("limittimems", limit.limitTimeMs);
    root.addChild(entry);
  }
  document.setRootElement(root);
}

bool HighScoreLimits::write() const {
  XmlDocument document;
  fillDocument(document);
  return SaveFile::write(AppFolders::getInstance()->getUserFolder() + fileName, "high-score limits",
                         document);
}
