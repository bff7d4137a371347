#pragma once
// Per-level score limits of the online boards, kept in an XML file in the
// user folder (root "highscorelimits") that is written when the table is
// deleted. Only a board window creates and fills the table.
#include <string>
#include <vector>

class XmlDocument;

class HighScoreLimits {
public:
  struct Limit {
    std::string levelName;
    int numPlayers = 1;
    bool deadly = false;
    int beforeGameVersion = 0;
    int limitTimeMs = 0;
  };

  // fileName is relative to the user folder.
  static HighScoreLimits *createInstance(const std::string &fileName);
  static HighScoreLimits *peekInstance();
  // Writes the file, then deletes the table; nothing without a table.
  static void destroyInstance();

  void add(const Limit &limit) { limits.push_back(limit); }
  const std::vector<Limit> &getLimits() const { return limits; }
  const std::string &getFileName() const { return fileName; }

  void fillDocument(XmlDocument &document) const;
  // False (logged) when the file could not be written.
  bool write() const;

private:
  explicit HighScoreLimits(const std::string &fileName) : fileName(fileName) {}
  std::string fileName;
  std::vector<Limit> limits;
};
