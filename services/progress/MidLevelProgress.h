#pragma once
// Mid-level checkpoints of the active profile: per multi-part level, game
// type, player count and deadly setting, the part last reached and the
// level time then, so that a level can be continued from that part.
// Changes reach the file five seconds of game time after the last one.
//
// File: root "midlevelprogress" with one "midlevel" per checkpoint
// (multilevelname, leveltype, numplayers, deadly, levelname, leveltime).
#include <string>
#include <vector>

class XmlDocument;
namespace SaveFile {
class Values;
}

struct MidLevelCheckpoint {
  std::string multiLevelName;
  int levelType = 0;
  int numPlayers = 0;
  bool deadly = false;
  std::string levelName; // the part to continue with
  double levelTime = 0;  // seconds
};

class MidLevelProgress {
public:
  static constexpr double kCheckpointDelay = 5.0;
  // A stored time outside 0 .. two hours (or not a number) drops the
  // checkpoint: the level would start with a nonsense clock.
  static constexpr double kMaxLevelTime = 7200.0;

  static MidLevelProgress *getInstance();
  static MidLevelProgress *peekInstance();
  // Writes a pending change first.
  static void destroyInstance();

  // The game window entered a part of a level. Parts at which a level
  // cannot be continued, and unusable times, are not recorded.
  void recordCheckpoint(const std::string &multiLevelName, const std::string &partName,
                        int levelType, int numPlayers, bool deadly, double levelTime);
  bool hasCheckpoint(const std::string &multiLevelName, int levelType, int numPlayers,
                     bool deadly) const;
  // Outputs unchanged when there is no checkpoint.
  void getCheckpoint(const std::string &multiLevelName, int levelType, int numPlayers, bool deadly,
                     std::string *levelName, double *levelTime) const;
  void removeCheckpoint(const std::string &multiLevelName, int levelType, int numPlayers,
                        bool deadly);

  // Once per game tick: counts the pending write down by the game step.
  void update();
  // Writes a pending change now.
  void flush();

  bool isLoaded() const { return loaded_; }
  bool isSavePending() const { return savePending_; }
  const std::vector<MidLevelCheckpoint> &getCheckpoints() const { return checkpoints_; }
  // Replaces the checkpoints with those of the profile's file.
  void load(const std::string &profileName);
  void saveAndUnload();
  bool saveAs(const std::string &base);

  static bool isExcludedPart(const std::string &partName);
  static bool isUsableTime(double seconds);
  // Appends the checkpoints of a parsed file (any root name); false when
  // the document has no root. A checkpoint without a usable level time is
  // left out; any other number that is no number keeps its default. Both
  // are noted in values.
  static bool readDocument(const XmlDocument &document, std::vector<MidLevelCheckpoint> *out,
                           SaveFile::Values *values = nullptr);
  static void fillDocument(XmlDocument &document, const std::vector<MidLevelCheckpoint> &list);

private:
  MidLevelProgress() = default;
  int find(const std::string &multiLevelName, int levelType, int numPlayers, bool deadly) const;
  void scheduleWrite();
  void write();

  bool loaded_ = false;
  bool savePending_ = false;
  double countdown_ = 0;
  std::vector<MidLevelCheckpoint> checkpoints_;
};
