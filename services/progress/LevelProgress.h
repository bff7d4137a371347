#pragma once
// The active profile's level results: per level, game type (0 untimed,
// 1 timed), player count and deadly setting, whether it was won and the
// best time. A won untimed level also counts as won timed with the same
// time; medals from the timed results open the bonus levels.
//
// File: root "levelprogress" (highscoreprofileid, highscorename) with one
// "level" per entry (name, gameversion, leveltype, numplayers, deadly,
// completed, time, tc). "tc" guards the time against editing.
#include <memory>
#include <string>
#include <vector>

class XmlDocument;
namespace SaveFile {
class Values;
}

struct LevelProgressEntry {
  static constexpr int kNoTime = 7200000; // two hours, in ms
  static constexpr int kCurrentVersion = 15;

  std::string name;
  int gameVersion = 0;
  bool completed = false;
  int timeMs = kNoTime;
  int levelType = 0;
  int numPlayers = 1;
  bool deadly = false;
};

struct LevelProgressData {
  int highScoreProfileId = -1;
  std::string highScoreName;
  std::vector<std::unique_ptr<LevelProgressEntry>> entries;
};

class LevelProgress {
public:
  static LevelProgress *getInstance();
  static LevelProgress *peekInstance();
  // Saves and unloads first.
  static void destroyInstance();

  // Nothing recorded while a developer debug flag is set.
  void recordResult(int levelType, const std::string &name, int numPlayers, bool deadly,
                    bool completed, int timeMs);
  // False and 0 when there is no such entry.
  void getResult(int levelType, const std::string &name, int numPlayers, bool deadly,
                 bool *completed, int *timeMs) const;
  // Whether "futurefull" (not deadly) was won in that game type.
  bool isBonusUnlocked(int levelType, int numPlayers) const;
  // The first entry matching all four, or null.
  LevelProgressEntry *findEntry(int levelType, const std::string &name, int numPlayers,
                                bool deadly) const;

  // Recounts the medal counters from the timed entries.
  void countMedals();
  int getTimedCompletedCount() const { return counts_[0]; }
  int getMedalCount() const { return counts_[1]; }
  int getSilverOrBetterCount() const { return counts_[2]; }
  int getGoldCount() const { return counts_[3]; }
  int getTwoPlayerTimedCompletedCount() const { return counts_[4]; }
  int getTwoPlayerMedalCount() const { return counts_[5]; }
  int getTwoPlayerSilverOrBetterCount() const { return counts_[6]; }
  int getTwoPlayerGoldCount() const { return counts_[7]; }

  bool isLoaded() const { return data_ != nullptr; }
  const LevelProgressData *getData() const { return data_.get(); }
  // A fresh record, filled from the profile's file when there is one.
  void load(const std::string &profileName);
  // Merges and writes the active profile's file; false when not written.
  bool save();
  // save() when a profile is active, then forgets the record.
  void saveAndUnload();
  // Merges and writes the record to base + ".xml" in the user folder.
  bool saveAs(const std::string &base);

  // Reads a parsed progress file into data, value by value: a number that
  // is no number keeps its default, noted in values. False (data
  // untouched) when it is not a progress file.
  static bool readDocument(const XmlDocument &document, LevelProgressData *data,
                           SaveFile::Values *values = nullptr);
  static void fillDocument(XmlDocument &document, const LevelProgressData &data);
  // Folds each level's untimed and timed results together.
  static void mergeResults(LevelProgressData *data);
  static int computeCheck(int timeMs, const std::string &name);

private:
  LevelProgress() = default;
  bool writeFile(const std::string &base);

  std::unique_ptr<LevelProgressData> data_;
  int counts_[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
