#pragma once
// The player profiles: an ordered list of at most seven names, the active
// one, and the names of each profile's files in the user folder. Switching,
// renaming and deleting a profile carry its level progress, checkpoints and
// eaten totals along.
//
// Files: the list is INSTALLKEY + "p123.xml"; a profile's files are
// INSTALLKEY + file key of its name + "pr" / "ml" / "ea" + ".xml".
#include <string>
#include <vector>

class XmlDocument;

class Profiles {
public:
  static constexpr int kMaxProfiles = 7;
  static constexpr int kFileKeyDigits = 7;

  // Created on first use: the default name, then the list file read.
  // Null once the shut-down has deleted the list (not built again).
  static Profiles *getInstance();
  static Profiles *peekInstance();
  // Writes nothing.
  static void destroyInstance();

  // Replaces the list and the active name from the list file.
  void readXML();
  // False (logged) when the file was not written.
  bool writeXML() const;

  // Fills names and active from a parsed list file (any root name; every
  // child of the root is a profile). Keeps the first seven names and logs
  // the rest. An active name that is not listed gives the first name.
  static bool readDocument(const XmlDocument &document, std::vector<std::string> *names,
                           std::string *active);
  static void fillDocument(XmlDocument &document, const std::vector<std::string> &names,
                           const std::string &active);

  bool hasActiveProfile() const { return !activeName_.empty(); }
  const std::string &getActiveName() const { return activeName_; }
  const std::vector<std::string> &getNames() const { return names_; }
  const std::string &getDefaultName() const { return defaultName_; }
  bool contains(const std::string &name) const;

  // Appends a new name while fewer than seven are listed; neither selects
  // it nor writes the file.
  bool addProfile(const std::string &name);
  void addDefaultProfile() { addProfile(defaultName_); }
  // The default name when listed, else the first name, else no change.
  void selectDefaultProfile();

  // Saves and unloads the previous profile's data and loads the new one's.
  // The caller writes the list.
  void selectProfile(const std::string &name);
  // Moves the profile's files to the new name, which becomes the active
  // profile; writes the list. The caller has made sure the new name is free.
  void renameProfile(const std::string &oldName, const std::string &newName);
  // Removes the profile and its files; writes the list. Deleting the active
  // profile leaves none active.
  void deleteProfile(const std::string &name);

  // Whether both the progress and the eaten-totals files of the name exist
  // (the name dialog refuses such a name).
  bool hasSaveFiles(const std::string &name) const;

  std::string getProfileListPath() const;
  static std::string getFileKey(const std::string &name);
  std::string getProgressFileBase(const std::string &name) const;
  std::string getCheckpointFileBase(const std::string &name) const;
  std::string getEatenFileBase(const std::string &name) const;
  static int getMaxProfiles() { return kMaxProfiles; }

  // Start-up notes whether it had to create the first profile.
  void setFirstRun(bool firstRun) { firstRun_ = firstRun; }
  bool isFirstRun() const { return firstRun_; }

private:
  Profiles();
  Profiles(const Profiles &) = delete;
  Profiles &operator=(const Profiles &) = delete;

  static std::string installKey();
  // Writes the active profile's loaded data and forgets it: progress,
  // checkpoints, eaten totals, or the other way round.
  static void saveAndUnloadStores(bool eatenFirst);

  bool firstRun_ = false;
  std::string defaultName_ = "Player 1";
  std::string activeName_;
  std::vector<std::string> names_;
};
