#pragma once
// The game's settings: display (a copy in effect and a saved copy that the
// display window edits and "options.xml" stores), controls, volumes, a few
// flags and counters, the per-installation numbers and the install key that
// starts every per-user file name.
//
// getInstance builds the settings, reads "options.xml" from the user folder
// and writes it straight back, so the file is rewritten at every start.
#include "services/options/InputMethod.h"

#include <future>
#include <string>
#include <vector>

class OptionsHost;
class XmlDocument;
namespace SaveFile {
class Values;
}

class Options {
public:
  // --- life cycle ---------------------------------------------------------

  // Created on first use: defaults, the file read, the display checked, the
  // run counter raised and the file written.
  // Null once the shut-down has deleted the settings (not built again).
  static Options *getInstance();
  // The settings, or null when there are none.
  static Options *peekInstance();
  static void destroyInstance();

  // The defaults with a display mode chosen from the display list; no file
  // is read or written (getInstance does that).
  Options();
  ~Options();

  // Reads "options.xml" from the user folder (or its backup when it is
  // damaged or holds nothing of the settings). False when neither could
  // be read; the fields then keep their values.
  bool readXML();
  // Reads the settings from a parsed document (whatever its root's name),
  // value by value: one that is no number keeps its field, noted in values.
  // A document holding nothing of the settings changes nothing. False when
  // the document has no root.
  bool readXML(const XmlDocument &document, SaveFile::Values *values = nullptr);
  // Writes "options.xml" atomically; false (logged) when that failed.
  bool writeXML() const;
  // With this on, construction makes the file's text and leaves writing
  // and syncing it to a worker thread (start-up turns it on for its own
  // construction and waits with finishWriting before it ends).
  static void setWriteAhead(bool on);
  // Waits for a write construction left to a worker thread, logging as
  // writeXML does when it failed. Every later write waits for it first, so
  // the file always ends with the latest settings.
  void finishWriting() const;
  // The text writeXML writes.
  std::string toXmlText() const;
  std::string getFilePath() const;

  // --- device flags ---------------------------------------------------------

  // Set by start-up before the settings exist: the tablet defaults of the
  // control settings follow the tablet flag.
  static void setDeviceFlags(bool tablet, bool phone, bool phoneLarge);
  static bool isIPad();
  // Either phone flag.
  static bool isIPhone();
  // Nothing sets it.
  static bool isSmallDevice() { return false; }

  // Who answers for the game window (not owned; null: none).
  static void setHost(OptionsHost *host);

  // --- control methods ------------------------------------------------------

  // "accelerometer" for an index outside the table.
  static std::string controlMethodName(int method);
  // Exact, case-sensitive match; accelerometer when nothing matches.
  static int controlMethodFromName(const std::string &name);
  // The names of the two-player goo controls: 1 "mouse", 2 "arrows",
  // 3 "asdf", 4 "keyboard", any other "all".
  static std::string gooControlName(int control);

  int getControlMethod() const { return controlMethod_; }
  void setControlMethod(int method) { controlMethod_ = method; }
  // Mouse and keyboard while a game of two or more players runs.
  int getEffectiveControlMethod() const;
  // Outside a two-player game, with touch or trackpad steering.
  bool isThreeFingerTapPauseOnlyMode() const;
  int getDefaultControlMethod() const { return defaultControlMethod_; }

  double getSensitivity() const { return sensitivity_; }
  void setSensitivity(double value) { sensitivity_ = value; }
  bool isJoystickOnNew() const { return joystickOnNew_; }
  int getTwoPlayerGoo1Control() const { return twoPlayerGoo1Control_; }
  int getTwoPlayerGoo2Control() const { return twoPlayerGoo2Control_; }

  double getTiltCalibrationAngle() const { return tiltCalAngle_; }
  double getTiltSensitivity() const { return tiltSensitivity_; }
  double getControlJoystickSize() const { return joystickSize_; }
  bool isFloatingJoystick() const { return floatingJoystick_; }

  // --- sound ------------------------------------------------------------------

  // Not clamped here: the audio services read them at their next refresh.
  double getMusicVolume() const { return musicVolume_; }
  void setMusicVolumeValue(double volume) { musicVolume_ = volume; }
  double getEffectVolume() const { return effectVolume_; }
  void setEffectVolume(double volume) { effectVolume_ = volume; }

  // --- flags and counters -----------------------------------------------------

  bool isHighDetail() const { return highDetail_; }
  void setHighDetail(bool on) { highDetail_ = on; }
  bool isCustomCursor() const { return customCursor_; }
  // Hides the system pointer while the game draws its own.
  void setCustomCursor(bool on);
  bool hasPlayedCredits() const { return playedCredits_; }
  void setPlayedCredits(bool played) { playedCredits_ = played; }
  int getNumPlayers() const { return numPlayers_; }
  void setNumPlayers(int players) { numPlayers_ = players; }
  bool isProbablyTablet() const { return probablyTablet_; }

  // 1 on a first run.
  int getNumRuns() const { return numRuns_; }
  int getNumLevelsPlayed() const { return numLevelsPlayed_; }
  void incrementLevelsPlayed();
  int getNumThreeFingerTaps() const { return numThreeFinger_; }

  std::string getInstallKey() const { return installKey_; }
  std::string getVersionTag() const { return versionTag_; }
  // "windowtitleasciisafe" from the string table when it has it, else
  // "windowtitle".
  std::string getWindowTitle() const;

  // --- display ------------------------------------------------------------------

  // Full screen at the best listed size for the desktop; sets the saved
  // copy too.
  void chooseDisplayMode();
  // Whether a size may be listed: 800..4096 by 600..2160, and for a window
  // it must fit the desktop. Reads no settings, so the display list can ask
  // before the settings exist.
  static bool isValidResolution(int width, int height, bool windowed);

  // In effect.
  int getWidth() const { return width_; }
  int getScreenHeight() const { return height_; }
  // -1 in a window.
  int getFullscreenDepth() const { return windowed_ ? -1 : depth_; }
  bool getVsync() const { return vsync_; }
  bool isWindowed() const { return windowed_; }
  void setWindowed(bool windowed) { windowed_ = windowed; }
  int getDesktopWidth() const { return desktopWidth_; }
  int getDesktopHeight() const { return desktopHeight_; }

  // Saved copy: what the file stores and the display window edits; it
  // takes effect at the next start.
  int getSavedWidth() const { return savedWidth_; }
  int getSavedHeight() const { return savedHeight_; }
  int getSavedDepth() const { return savedDepth_; }
  bool getSavedVsync() const { return savedVsync_; }
  bool getSavedWindowed() const { return savedWindowed_; }
  bool getSavedSplitScreen() const { return savedSplitScreen_; }
  bool getSavedSplitScreenHorizontal() const { return savedSplitHorizontal_; }
  void setSavedWidth(int width) { savedWidth_ = width; }
  void setSavedHeight(int height) { savedHeight_ = height; }
  void setSavedDepth(int depth) { savedDepth_ = depth; }
  void setSavedVsync(bool vsync) { savedVsync_ = vsync; }
  void setSavedWindowed(bool windowed) { savedWindowed_ = windowed; }
  void setSavedSplitScreen(bool split) { savedSplitScreen_ = split; }
  void setSavedSplitScreenHorizontal(bool horizontal) { savedSplitHorizontal_ = horizontal; }

  // Split screen in effect; the saved flags apply at each level start.
  bool isSplitScreen() const { return splitScreen_; }
  bool isSplitScreenVertical() const { return !splitHorizontal_; }
  void applySplitScreenSettings();

  // One player's view; the game window sets it at level start.
  int getViewportWidth() const { return viewWidth_; }
  int getViewportHeight() const { return viewHeight_; }
  void setViewportWidth(int width) { viewWidth_ = width; }
  void setViewportHeight(int height) { viewHeight_ = height; }

  // Layout: under 1024 x 768 screens lay out for 800 x 600, otherwise 768
  // high and up to 1366 wide.
  bool isSmallScreen() const { return width_ < 1024 || height_ < 768; }
  int getLayoutWidth() const { return isSmallScreen() ? 800 : 1024; }
  int getLayoutHeight() const { return isSmallScreen() ? 600 : 768; }
  int getWideLayoutWidth() const;
  int getLayoutVariant() const { return 11; }

  // --- files of this installation in the user folder -----------------------

  // The user folder's file names that start with the install key, sorted.
  void listUserFiles();
  void rewindUserFiles();
  bool hasNextUserFile() const;
  // Empty when none is left.
  std::string nextUserFile();

private:
  Options(const Options &) = delete;
  Options &operator=(const Options &) = delete;

  // The write of construction: the text is made here, the file written
  // and synced on a worker thread while start-up goes on.
  void writeXMLAhead();

  void setDisplay(int width, int height, int depth);
  void fillDocument(XmlDocument &document) const;

  std::string fileName_ = "options.xml";
  static void logWriteFailure(const std::string &path);
  mutable std::future<bool> pendingWrite_;
  mutable std::string pendingPath_;

  // Display in effect, then the saved copy.
  int width_ = 800;
  int height_ = 600;
  int depth_ = 32;
  bool vsync_ = false;
  bool windowed_ = false;
  int desktopWidth_ = 0;
  int desktopHeight_ = 0;
  int savedWidth_ = 800;
  int savedHeight_ = 600;
  int savedDepth_ = 32;
  bool savedVsync_ = false;
  bool savedWindowed_ = false;
  bool splitScreen_ = false;
  bool savedSplitScreen_ = false;
  bool splitHorizontal_ = false;
  bool savedSplitHorizontal_ = false;
  int viewWidth_ = 800;
  int viewHeight_ = 600;

  int numRuns_ = 0;
  int numLevelsPlayed_ = 0;
  int numThreeFinger_ = 0;
  int installKeyDigits_ = 5;
  std::string installKey_;
  int listingPrefixLength_ = 5;
  std::string versionTag_ = "hw";
  double sensitivity_ = 0.5;
  double musicVolume_ = 0.55;
  double effectVolume_ = 0.55;
  bool joystickOnNew_ = true;
  int twoPlayerGoo1Control_ = 1;
  int twoPlayerGoo2Control_ = 4;
  bool highDetail_ = false;
  bool customCursor_ = true;
  bool playedCredits_ = false;
  int numPlayers_ = 1;
  int randomIds_[5] = {0, 0, 0, 0, 0};
  int userFileCursor_ = -1;
  std::vector<std::string> userFiles_;
  int controlMethod_ = kInputMouseKeyboard;
  double tiltCalAngle_ = 35;
  double tiltSensitivity_ = 0.271;
  double joystickSize_ = 0.34;
  bool floatingJoystick_ = false;
  int defaultControlMethod_ = kInputNone;
  bool probablyTablet_ = false;
};
