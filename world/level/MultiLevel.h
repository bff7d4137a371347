#pragma once
// A level as the player picks it: an ordered list of parts, each its own
// playing field at its own scale, played one after another, plus the
// level's victory rule and the script functions that give it tips, comics
// and music. Read from "multilevels/<name>.xml" in the levels folder.
//
// Moving from one part into the next converts positions, lengths and areas
// by the ratio of the two parts' metres per pixel, and runs a 0.5 s
// transition whose progress the game window and the goo controllers read.
#include "world/level/Level.h"
#include "gui/util/Point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XmlElement;

class MultiLevel {
public:
  // The owner (the game window) is handed to every part's element engine.
  explicit MultiLevel(void *owner);
  ~MultiLevel();
  MultiLevel(const MultiLevel &) = delete;
  MultiLevel &operator=(const MultiLevel &) = delete;

  // Reads the level's file (mode 0 untimed, 1 timed) and loads every part;
  // the name stays the one asked for. Parts loaded before are dropped.
  void load(const std::string &levelName, int mode);
  // The untimed levels that have an easier file of their own.
  static std::string applyCasualNames(const std::string &name, int mode);
  std::string getFilePath(const std::string &name) const;
  // A missing or broken file leaves the level without parts.
  void readXml(const std::string &path);
  // The root element of a multi-level file. A part whose name is not plain
  // (letters, digits, underscores and hyphens) is logged and skipped: the
  // name becomes a file path. A level no level of ours resembles is refused
  // with one log line and left without parts: more than kMaxParts parts, a
  // part whose given trigger area (0 or less, or no finite number) would
  // win at once, a part holding too many entities, or parts holding more
  // entity and decoration records together than Layer::kMaxRecordsPerLevel
  // (Level::isRefused).
  void readXml(XmlElement &root);
  static bool isPlainPartName(const std::string &name);

  // Where the part files and "multilevels/" are looked for; empty (the
  // default) means the game's levels folder.
  void setLevelsFolder(const std::string &folder) { levelsFolder = folder; }
  std::string getLevelsFolder() const;
  // Raw loading for tools: set before load, handed to every part.
  void setRawLoad(bool on) { rawLoad = on; }
  bool isRawLoad() const { return rawLoad; }

  void setName(const std::string &text) { name = text; }
  std::string getName() const { return name; }

  int getNumParts() const { return static_cast<int>(parts.size()); }
  Level *getPart(int index) const;
  Level *getCurrentPart() const { return getPart(currentPart); }
  Level *getPreviousPart() const { return getPart(currentPart - 1); }
  int getCurrentPartIndex() const { return currentPart; }
  bool hasNextPart() const { return currentPart < getNumParts() - 1; }
  // The first part of that exact name; -1 / null when none.
  int findPartIndex(const std::string &partName) const;
  Level *findPart(const std::string &partName) const { return getPart(findPartIndex(partName)); }

  int getTimeLimit() const { return timeLimit; }
  int getVictoryType() const { return victoryType; }
  int getNumSpecialEntities() const { return numSpecialEntities; }
  int getGoldTime() const { return goldTime; }
  int getSilverTime() const { return silverTime; }
  int getBronzeTime() const { return bronzeTime; }
  std::string getSmallFailString() const { return smallFailString; }
  std::string getTipScriptFunction() const { return tipScriptFunction; }
  std::string getComicStartFunction() const { return comicStartFunction; }
  std::string getComicEndFunction() const { return comicEndFunction; }
  std::string getLevelMusicScript() const { return levelMusicScript; }

  // The level's music tracks in the order they were added; emptied by
  // every load.
  const std::vector<int32_t> &getMusicTracks() const { return musicTracks; }
  // Far more than a level's script names (a track may come twice, to play
  // more often).
  static constexpr size_t kMostMusicTracks = 64;
  // False, adding nothing, once the level holds kMostMusicTracks.
  bool addMusicTrack(int32_t track) {
    if (musicTracks.size() >= kMostMusicTracks)
      return false;
    musicTracks.push_back(track);
    return true;
  }
  void clearMusicTracks() { musicTracks.clear(); }

  // Moves play into the next part and starts the transition; nothing on
  // the last part.
  void advanceToNextPart();
  // One tick of a running transition; it ends once its time passes the
  // duration.
  void updateTransition();
  void endTransition() { transitioning = false; }
  bool isTransitioning() const { return transitioning; }
  // 0..1.
  double getTransitionProgress() const;
  double getTransitionDuration() const { return transitionDuration; }

  // Metres per pixel of part i over those of part j; 1 when either is
  // missing.
  double lengthRatio(int i, int j) const;
  double convertArea(double area, int i, int j) const;
  // Between the previous part and the current one; unchanged when either
  // is missing.
  double lengthFromPreviousPart(double length) const;
  double lengthToPreviousPart(double length) const;
  Point positionFromPreviousPart(const Point &p) const;
  Point positionToPreviousPart(const Point &p) const;

  static constexpr double kTransitionDuration = 0.5;
  // Parts one level may have: far above our largest level's few, far below
  // what would take the memory of the machine.
  static constexpr int kMaxParts = 32;

private:
  // The previous part's scale over the current one's, or 0 when either
  // part is missing.
  double previousRatio() const;

  void *owner;
  std::string name;
  std::string levelsFolder;
  std::vector<std::unique_ptr<Level>> parts;
  int currentPart = -1;
  bool transitioning = false;
  double transitionTime = 0.0;
  double transitionDuration = kTransitionDuration;
  bool rawLoad = false;
  int timeLimit = 100;
  int victoryType = 0;
  int numSpecialEntities = 1;
  int goldTime = 50;
  int silverTime = 60;
  int bronzeTime = 80;
  std::string smallFailString;
  std::string tipScriptFunction;
  std::string comicStartFunction;
  std::string comicEndFunction;
  std::string levelMusicScript = "levelmusic_default";
  std::vector<int32_t> musicTracks;
};
