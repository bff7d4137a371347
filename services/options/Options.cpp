/*
 * Holds the player's settings in one shared object and keeps them in an XML file. The constructor
 * sets defaults, readXML() lays the stored values over them, and getInstance() then checks the
 * display mode, counts the run and writes the file back. Display values exist twice: those in
 * effect, and saved copies that go into the file. A write may run on a worker thread, so each new
 * write and the destructor first wait for the one before. The rest answers questions about control
 * methods, picks display modes and walks through this installation's files.
 */
#include "services/options/Options.h"
#include "services/savefile/UserFolderLock.h"

#include "engine/sdl/KInput.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KWorkerPool.h"
#include "gui/app/AppFolders.h"
#include "gui/app/Random.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/util/FileUtils.h"
#include "gui/util/NumberUtils.h"
#include "services/display/DisplayModes.h"
#include "services/display/DisplaySource.h"
#include "services/lifetime/SingletonGate.h"
#include "services/options/OptionsHost.h"
#include "services/savefile/SaveFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

Options *g_instance = nullptr;
bool g_writeAhead = false;
// May be null, in which case the player count is not asked for and the stored control method
// decides.
OptionsHost *g_host = nullptr;

// Start-up sets these before the settings exist; these are its values.
bool g_tablet = true;
bool g_phone = false;
bool g_phoneLarge = false;

// Older settings files may carry another root name.
const SaveFile::Kind kKind{"settings", nullptr};

// Counters stop well short of overflowing when they are raised.
constexpr int kMaxCount = 1000000000;

// The position is the InputMethod value, so the order must follow that enum: "touch" stands at
// index 2, which is kInputTouch. The names are stored in the file, so a changed spelling would no
// longer match older files.
const char *const kControlMethodNames[] = {"mousekeyboard", "accelerometer", "touch",
                                           "joystick",      "physicaljoystick", "thrust",
                                           "slide",         "trackpad",      "none"};
constexpr int kControlMethodCount = sizeof(kControlMethodNames) / sizeof(kControlMethodNames[0]);

// The first child of that name, wherever it stands among its siblings.
XmlElement firstChildNamed(const XmlElement &parent, const std::string &name) {
  XmlElement walker = parent;
  walker.resetChildIterator();
  return walker.nextChildNamed(name);
}

void readCount(SaveFile::Values &values, const XmlElement &e, const char *name, int *value) {
  // The clamp also bounds what a damaged or edited file holds, so a stored -3 comes back as 0.
  values.readInt(e, name, value);
  clampInt(value, 0, kMaxCount);
}

// A value from the file outside its slider's range comes back to it.
void readFraction(SaveFile::Values &values, const XmlElement &e, const char *name, double *value) {
  values.readDouble(e, name, value);
  clampDouble(value, 0.0, 1.0);
}

// Whether the file holds any of what the settings are read from (an older
// file may carry another root name, so the name proves nothing).
bool holdsSettings(const XmlElement &root) {
  static const char *const attributes[] = {
      "ver13",          "v1",         "v2",           "v3",           "v4", "v5", "numlevelsplayed",
      "probablytablet", "highdetail", "customcursor", "playedcredits"};
  static const char *const children[] = {
      "display", "control",        "sound", "controlmethod", "defaultcontrolmethod",
      "tilt",    "controljoystick"};
  // getStringAttribute() returns false when the attribute is there, hence the negation here and in
  // readXML(). The null target asks for its presence alone.
  for (const char *name : attributes)
    if (!root.getStringAttribute(name, nullptr))
      return true;
  for (const char *name : children)
    if (firstChildNamed(root, name).isValid())
      return true;
  return false;
}

} // namespace

// --- life cycle ---------------------------------------------------------------

Options *Options::getInstance() {
  // An existing object is handed out even when the gate is closed; the gate just stops a new one
  // from being built. Callers can therefore get null after shut-down has begun.
  if (g_instance)
    return g_instance;
  if (SingletonGate::refuse("Options"))
    return nullptr;
  // The pointer is set before the file is read, so a call to getInstance() from the code below
  // finds this object and does not build a second.
  g_instance = new Options();
  Options &o = *g_instance;
  // The result is not needed here: when nothing could be read, the constructor's defaults stand
  // and are written below.
  o.readXML();
  if (!DisplayModes::getInstance()->isSupported(o.width_, o.height_, o.depth_, o.windowed_)) {
    KEngine::log("failed resolution, setting to default");
    o.chooseDisplayMode();
  }
  // Raised after the read and before the write, so the stored count includes this run.
  if (o.numRuns_ < kMaxCount)
    ++o.numRuns_;
  if (g_writeAhead)
    o.writeXMLAhead();
  else
    o.writeXML();
  return g_instance;
}

Options *Options::peekInstance() { return g_instance; }

void Options::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

Options::Options() {
  // The desktop size has to be known before chooseDisplayMode(), which compares it with its list
  // of sizes, and the view size is then taken from the chosen mode.
  DisplaySource &source = DisplaySource::current();
  desktopWidth_ = source.getDesktopWidth();
  desktopHeight_ = source.getDesktopHeight();
  chooseDisplayMode();
  splitScreen_ = savedSplitScreen_ = false;
  splitHorizontal_ = savedSplitHorizontal_ = false;
  viewWidth_ = width_;
  viewHeight_ = height_;

  // Fresh numbers for a first run. When the file holds "v1" to "v5", readXML() puts those in their
  // place, so they last from run to run.
  for (int &id : randomIds_) {
    int32_t v = static_cast<int32_t>(Random::getInstance()->next());
    // abs() of the lowest int has no value; take the highest instead.
    id = v == INT32_MIN ? INT32_MAX : std::abs(v);
  }
  // Worked out anew from the same text at each start. The file gets it as "lih", but readXML()
  // does not take it from there.
  installKey_ = djb2FileKey("harrowgamesinstall", installKeyDigits_);

  // Starting values by kind of device; a "tilt" or "controljoystick" element in the file replaces
  // them.
  if (g_tablet) {
    tiltCalAngle_ = 30;
    tiltSensitivity_ = 0.2;
    joystickSize_ = 0.375;
  } else {
    tiltCalAngle_ = 35;
    tiltSensitivity_ = 0.271;
    joystickSize_ = 0.34;
  }
}

std::string Options::getFilePath() const { return AppFolders::getInstance()->getUserFolder() + fileName_; }

// --- the file -------------------------------------------------------------------

bool Options::readXML() {
  const SaveFile::ReadResult result = SaveFile::read(
      getFilePath(), kKind, [this](const XmlDocument &document, SaveFile::Values &values) {
        readXML(document, &values);
      });
  // Settings recovered from the backup count as read, just like those from the file itself.
  return result == SaveFile::ReadResult::Read || result == SaveFile::ReadResult::FromBackup;
}

bool Options::readXML(const XmlDocument &document, SaveFile::Values *read) {
  XmlElement root = document.getRootElement();
  if (!root.isValid())
    return false;
  // Takes the notes of the reading when the caller passes no collector, so the code below need not
  // test for null.
  SaveFile::Values unused;
  SaveFile::Values &values = read ? *read : unused;
  // Another file copied over the settings: nothing of it may stay once
  // the backup is read in its place.
  if (!holdsSettings(root))
    return true;
  // Reached just for a document that holds settings. A foreign one returns true above without this
  // mark and with no field changed.
  values.noteKnown();

  // Stays false when the attribute is missing, which is how an older file is recognised at the
  // end.
  bool ver13 = false;
  root.getBoolAttribute("ver13", &ver13);
  const char *ids[] = {"v1", "v2", "v3", "v4", "v5"};
  for (int i = 0; i < 5; ++i)
    values.readInt(root, ids[i], &randomIds_[i]);
  readCount(values, root, "numlevelsplayed", &numLevelsPlayed_);
  root.getBoolAttribute("probablytablet", &probablyTablet_);
  root.getBoolAttribute("highdetail", &highDetail_);
  root.getBoolAttribute("customcursor", &customCursor_);
  root.getBoolAttribute("playedcredits", &playedCredits_);

  XmlElement display = firstChildNamed(root, "display");
  // A missing element leaves its fields at their earlier values; the same holds for the other
  // elements below.
  if (display.isValid()) {
    values.readInt(display, "width", &width_);
    values.readInt(display, "height", &height_);
    values.readInt(display, "depth", &depth_);
    display.getBoolAttribute("vsync", &vsync_);
    display.getBoolAttribute("windowed", &windowed_);
    display.getBoolAttribute("splitscreen", &splitScreen_);
    display.getBoolAttribute("splitscreenhorizontal", &splitHorizontal_);
    readCount(values, display, "numruns", &numRuns_);
    readCount(values, display, "numthreefing", &numThreeFinger_);
    // What was stored is both in effect and the saved copy.
    savedWidth_ = width_;
    savedHeight_ = height_;
    savedDepth_ = depth_;
    savedVsync_ = vsync_;
    savedWindowed_ = windowed_;
    savedSplitScreen_ = splitScreen_;
    savedSplitHorizontal_ = splitHorizontal_;
  }

  XmlElement control = firstChildNamed(root, "control");
  if (control.isValid()) {
    readFraction(values, control, "sensitivity", &sensitivity_);
    control.getBoolAttribute("joystickonnew2", &joystickOnNew_);
  }

  XmlElement sound = firstChildNamed(root, "sound");
  if (sound.isValid()) {
    readFraction(values, sound, "musicvolume", &musicVolume_);
    readFraction(values, sound, "effectvolume", &effectVolume_);
  }

  std::string name;
  XmlElement method = firstChildNamed(root, "controlmethod");
  if (method.isValid() && !method.getStringAttribute("type", &name)) {
    // Tilt steering does not exist on the desktop.
    controlMethod_ = controlMethodFromName(name);
    // An unknown name also arrives here as kInputAccelerometer, because controlMethodFromName()
    // falls back to it. A misspelt type thus ends up as kInputMouseKeyboard.
    if (controlMethod_ == kInputAccelerometer)
      controlMethod_ = kInputMouseKeyboard;
  }
  XmlElement defaultMethod = firstChildNamed(root, "defaultcontrolmethod");
  if (defaultMethod.isValid() && !defaultMethod.getStringAttribute("type", &name))
    defaultControlMethod_ = controlMethodFromName(name);

  XmlElement tilt = firstChildNamed(root, "tilt");
  if (tilt.isValid()) {
    values.readDouble(tilt, "calangle", &tiltCalAngle_);
    values.readDouble(tilt, "sens", &tiltSensitivity_);
  }
  XmlElement joystick = firstChildNamed(root, "controljoystick");
  if (joystick.isValid()) {
    joystick.getBoolAttribute("floating", &floatingJoystick_);
    values.readDouble(joystick, "joysticksize", &joystickSize_);
  }

  // A file from before this version: controllers on, and a fresh display
  // choice instead of the stored one.
  if (!ver13) {
    // This comes last so that it overrides what was read above. chooseDisplayMode() also clears
    // vsync and windowed and renews their saved copies, while the counters and the split-screen
    // flags keep their stored values.
    joystickOnNew_ = true;
    chooseDisplayMode();
  }
  return true;
}

void Options::fillDocument(XmlDocument &document) const {
  XmlElement root("options");
  // Marks the file as current, so the next readXML() keeps the stored display choice.
  root.setBoolAttribute("ver13", true);
  root.setStringAttribute("lih", installKey_);
  const char *ids[] = {"v1", "v2", "v3", "v4", "v5"};
  for (int i = 0; i < 5; ++i)
    root.setIntAttribute(ids[i], randomIds_[i]);
  root.setIntAttribute("numlevelsplayed", numLevelsPlayed_);
  root.setBoolAttribute("probablytablet", probablyTablet_);
  root.setStringAttribute("twoplayergoo1control", gooControlName(twoPlayerGoo1Control_));
  root.setStringAttribute("twoplayergoo2control", gooControlName(twoPlayerGoo2Control_));
  root.setBoolAttribute("highdetail", highDetail_);
  root.setBoolAttribute("customcursor", customCursor_);
  root.setBoolAttribute("playedcredits", playedCredits_);

  XmlElement display("display");
  // The saved copies are written, not the values in effect. A mode set with setDisplay() alone
  // therefore does not reach the file.
  display.setIntAttribute("width", savedWidth_);
  display.setIntAttribute("height", savedHeight_);
  display.setIntAttribute("depth", savedDepth_);
  display.setBoolAttribute("vsync", savedVsync_);
  display.setBoolAttribute("windowed", savedWindowed_);
  display.setBoolAttribute("splitscreen", savedSplitScreen_);
  display.setBoolAttribute("splitscreenhorizontal", savedSplitHorizontal_);
  display.setIntAttribute("numruns", numRuns_);
  display.setIntAttribute("numthreefing", numThreeFinger_);
  root.addChild(display);

  XmlElement control("control");
  control.setDoubleAttribute("sensitivity", sensitivity_);
  control.setBoolAttribute("joystickonnew2", joystickOnNew_);
  root.addChild(control);

  XmlElement sound("sound");
  sound.setDoubleAttribute("musicvolume", musicVolume_);
  sound.setDoubleAttribute("effectvolume", effectVolume_);
  root.addChild(sound);

  XmlElement method("controlmethod");
  method.setStringAttribute("type", controlMethodName(controlMethod_));
  root.addChild(method);
  XmlElement defaultMethod("defaultcontrolmethod");
  defaultMethod.setStringAttribute("type", controlMethodName(defaultControlMethod_));
  root.addChild(defaultMethod);

  XmlElement tilt("tilt");
  tilt.setDoubleAttribute("calangle", tiltCalAngle_);
  tilt.setDoubleAttribute("sens", tiltSensitivity_);
  root.addChild(tilt);
  XmlElement joystick("controljoystick");
  joystick.setBoolAttribute("floating", floatingJoystick_);
  joystick.setDoubleAttribute("joysticksize", joystickSize_);
  root.addChild(joystick);

  document.setRootElement(root);
}

std::string Options::toXmlText() const {
  // Both ways of writing take their text from here, so they store the same content for the same
  // settings.
  XmlDocument document;
  fillDocument(document);
  return document.toText();
}

bool Options::writeXML() const {
  // An earlier write may still be running on the worker. Waiting for it keeps older text from
  // landing on top of this one.
  finishWriting();
  // Another running copy owns the user folder.
  if (!UserFolderLock::mayWrite())
    return false;
  const std::string path = getFilePath();
  if (SaveFile::replace(path, toXmlText()))
    return true;
  logWriteFailure(path);
  return false;
}

void Options::setWriteAhead(bool on) { g_writeAhead = on; }

void Options::writeXMLAhead() {
  // pendingWrite_ holds one write at a time, so the earlier one is finished and its failure logged
  // before its place is taken.
  finishWriting();
  if (!UserFolderLock::mayWrite())
    return;
  // Kept beside the pending result so that finishWriting() can name the file if the write fails.
  pendingPath_ = getFilePath();
  // The path and the text are made here, on the calling thread, and captured by value. The worker
  // does not touch the settings, which may change while it writes.
  pendingWrite_ = KWorkerPool::submit(
      [path = pendingPath_, text = toXmlText()] { return SaveFile::replace(path, text); });
}

void Options::finishWriting() const {
  // Not valid when no write was handed to the worker, and then there is nothing to wait for.
  if (!pendingWrite_.valid())
    return;
  // get() blocks until the worker is done and gives the result of SaveFile::replace().
  if (pendingWrite_.get())
    return;
  logWriteFailure(pendingPath_);
}

// The same line whichever thread wrote, and the one every saved file logs.
void Options::logWriteFailure(const std::string &path) {
  KEngine::log("Could not write the %s file %s", kKind.what, path.c_str());
}

// Waits for a pending write, so its outcome is known and a failure is logged before the object
// goes.
Options::~Options() { finishWriting(); }

// --- device flags and host --------------------------------------------------------

void Options::setDeviceFlags(bool tablet, bool phone, bool phoneLarge) {
  // The tilt and joystick defaults are chosen from g_tablet in the constructor, so a change made
  // after the object exists does not alter them.
  g_tablet = tablet;
  g_phone = phone;
  g_phoneLarge = phoneLarge;
}

bool Options::isIPad() { return g_tablet; }
bool Options::isIPhone() { return g_phone || g_phoneLarge; }

// The host is borrowed: nothing here deletes it, so it has to outlive its use or be replaced with
// null first.
void Options::setHost(OptionsHost *host) { g_host = host; }

// --- control methods ------------------------------------------------------------------

std::string Options::controlMethodName(int method) {
  // A number outside the table, such as 9 or -1, gives "accelerometer" and does not index past its
  // end.
  if (method < 0 || method >= kControlMethodCount)
    return kControlMethodNames[kInputAccelerometer];
  return kControlMethodNames[method];
}

int Options::controlMethodFromName(const std::string &name) {
  // The comparison is exact, letter case included, so "Touch" does not match "touch" and gets the
  // fallback.
  for (int i = 0; i < kControlMethodCount; ++i)
    if (name == kControlMethodNames[i])
      return i;
  return kInputAccelerometer;
}

std::string Options::gooControlName(int control) {
  switch (control) {
  case 1:
    return "mouse";
  case 2:
    return "arrows";
  case 3:
    return "asdf";
  case 4:
    return "keyboard";
  // Numbers outside 1 to 4, 0 among them, mean "all".
  default:
    return "all";
  }
}

int Options::getEffectiveControlMethod() const {
  // With two or more players the answer is mouse and keyboard whatever was chosen. controlMethod_
  // itself is untouched and counts again once fewer are playing.
  if (g_host && g_host->getGameWindowPlayers() >= 2)
    return kInputMouseKeyboard;
  return controlMethod_;
}

bool Options::isThreeFingerTapPauseOnlyMode() const {
  if (g_host && g_host->getGameWindowPlayers() >= 2)
    return false;
  return controlMethod_ == kInputTouch || controlMethod_ == kInputTrackpad;
}

// --- flags and counters ----------------------------------------------------------------

void Options::setCustomCursor(bool on) {
  customCursor_ = on;
  // The pointer follows at once when the setting is made here. readXML() sets the field alone and
  // leaves the pointer as it is.
  if (on)
    KInput::hideCursor();
  else
    KInput::showCursor();
}

void Options::incrementLevelsPlayed() {
  // Stops at the same limit that readCount() applies, so a count written to the file is read back
  // unchanged.
  if (numLevelsPlayed_ < kMaxCount)
    ++numLevelsPlayed_;
}

std::string Options::getWindowTitle() const {
  StringTable *table = StringTable::getInstance();
  // The plain-ASCII title is used when the string table has one, and the usual title otherwise.
  return table->getString(table->contains("windowtitleasciisafe") ? "windowtitleasciisafe" : "windowtitle");
}

// --- display ----------------------------------------------------------------------------

void Options::setDisplay(int width, int height, int depth) {
  // Changes the mode in effect alone; the saved copies, and so the file, keep the earlier one.
  width_ = width;
  height_ = height;
  depth_ = depth;
}

void Options::chooseDisplayMode() {
  // The modes below are tested as full-screen ones, so windowed_ must be off to match what is
  // chosen.
  vsync_ = false;
  windowed_ = false;
  const DisplayModes *modes = DisplayModes::getInstance();
  // Tries one size at 32 bits and then at 16, sets the first supported mode and tells whether
  // there was one. On false nothing has been changed, so the next size can be tried.
  auto take = [&](int width, int height) {
    for (int depth : {32, 16}) {
      if (modes->isSupported(width, height, depth, false)) {
        setDisplay(width, height, depth);
        return true;
      }
    }
    return false;
  };

  struct Size {
    int width, height;
  };
  bool taken = false;
  // A desktop of one of these sizes gets its own size.
  for (Size s : {Size{1280, 800}, Size{1440, 900}, Size{1366, 768}}) {
    if (desktopWidth_ == s.width && desktopHeight_ == s.height && take(s.width, s.height)) {
      taken = true;
      break;
    }
  }
  // Compared as a double, since whole-number division would give 1 for 1280 by 800. That size is
  // exactly 1.6 and counts as wide; 1280 by 1024 is 1.25 and does not. The height test keeps an
  // unknown desktop from dividing by zero.
  const bool wide = desktopHeight_ > 0 && static_cast<double>(desktopWidth_) / desktopHeight_ >= 1.6;
  // The || stops at the first size that take() accepts. A 1680 by 1050 desktop is not in the list
  // above but is wide, so it gets 1920 by 1080 if supported, else 1366 by 768.
  if (!taken && wide)
    taken = take(1920, 1080) || take(1366, 768);
  if (!taken)
    taken = take(1024, 768) || take(800, 600) || take(1366, 768);
  // The last resort is set without asking whether it is supported, so the fields hold a usable
  // size even when the mode list matches nothing.
  if (!taken)
    setDisplay(800, 600, 32);

  // Copied at once, so the next write stores this choice. The split-screen flags are not part of
  // it.
  savedWidth_ = width_;
  savedHeight_ = height_;
  savedDepth_ = depth_;
  savedVsync_ = vsync_;
  savedWindowed_ = windowed_;
}

bool Options::isValidResolution(int width, int height, bool windowed) {
  // The bounds themselves are allowed: 800 by 600 and 4096 by 2160 both pass. The desktop has a
  // say just for a window.
  if (width < 800 || width > 4096 || height < 600 || height > 2160)
    return false;
  return !windowed || DisplaySource::current().fitsDesktop(width, height);
}

void Options::applySplitScreenSettings() {
  // Brings the saved split-screen choice into effect; until this call the two may differ.
  splitScreen_ = savedSplitScreen_;
  splitHorizontal_ = savedSplitHorizontal_;
}

// Caps the layout at 1366: a width of 2560 gives 1366 and one of 1024 stays 1024. A small screen
// gets 800 whatever its real width.
int Options::getWideLayoutWidth() const { return isSmallScreen() ? 800 : std::min(width_, 1366); }

// --- files of this installation --------------------------------------------------------

void Options::listUserFiles() {
  // Emptied first, so listing again does not add the same names twice.
  userFiles_.clear();
  std::vector<std::string> names;
  AppFolders::listFiles(AppFolders::getInstance()->getUserFolder(), names);
  // A name is kept when its first listingPrefixLength_ characters equal the whole key; a name
  // shorter than the key cannot match.
  for (const std::string &name : names)
    if (name.compare(0, listingPrefixLength_, installKey_) == 0)
      userFiles_.push_back(name);
}

void Options::rewindUserFiles() {
  // The list is read from the folder again on each rewind, so files added or removed since the
  // last walk are taken into account.
  listUserFiles();
  userFileCursor_ = 0;
}

bool Options::hasNextUserFile() const {
  // The cursor is a signed int, so the size is cast to match it and a negative cursor counts as no
  // file.
  return userFileCursor_ >= 0 && userFileCursor_ < static_cast<int>(userFiles_.size());
}

std::string Options::nextUserFile() {
  // Past the end the answer is an empty string and the cursor stays put, so further calls are
  // harmless.
  if (!hasNextUserFile())
    return std::string();
  return userFiles_[userFileCursor_++];
}
