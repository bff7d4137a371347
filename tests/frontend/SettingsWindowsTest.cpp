// The options window and the display, sound and controls windows it opens:
// what each stores in the settings, when "options.xml" is written, the
// display window's boxes, notices and full-screen switch, and how the
// options window is covered and uncovered.
#include "tests/frontend/FrontEndWindowTest.h"

#include "screens/hud/NotTabletConfirmWindow.h"
#include "frontend/dialogs/NotifyOkWindow.h"
#include "frontend/options/ControlsWindow.h"
#include "frontend/options/DisplayWindow.h"
#include "frontend/options/OptionsWindow.h"
#include "frontend/options/SoundWindow.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextButton.h"
#include "services/options/InputMethod.h"
#include "tests/services/FakeDisplaySource.h"

namespace {

// 1024x768 at both depths, 800x600 at 32 bits only, 1280x720 at 16 only,
// on a 1280x1024 desktop: the game starts full screen at 1024x768.
class SettingsWindowsTest : public FrontEndWindowTest {
protected:
  // The recording window carries the name "mainmenu" and stands in for the real menu, so a test
  // can see whether focus comes back to it. The options window starts hidden and each test opens
  // it when needed.
  void SetUp() override {
    FrontEndWindowTest::SetUp();
    manager->addWindow(&menu);
    hidden(options);
  }
  std::string string(const char *key) { return StringTable::getInstance()->getString(key); }
  std::string optionsFile() { return userFile("options.xml"); }
  // Finds the row by size alone and ignores depth, so the first match wins. The index is passed
  // straight to the resolution list, which holds only while the list's rows keep the order of
  // getShownModes(). A size that is not shown gives -1.
  int rowOf(DisplayWindow &d, int w, int h) {
    for (size_t i = 0; i < d.getShownModes().size(); ++i)
      if (d.getShownModes()[i].width == w && d.getShownModes()[i].height == h)
        return static_cast<int>(i);
    return -1;
  }

  FakeDisplaySource screen{1280, 1024, {{1024, 768, 16, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}, {1280, 720, 16, 60}}};
  windowtest::RecordingWindow menu{"mainmenu", 0, 0, 800, 600};
  OptionsWindow options;
};

TEST_F(SettingsWindowsTest, OptionsOkWritesTheFileAndReturnsToTheMainMenu) {
  open(options);
  // Removed first, so that finding the file afterwards proves the OK click wrote it.
  std::filesystem::remove(sandbox.userFolder() + "options.xml");
  // The lock is released by hand, so the locked state seen below can only come from the OK click.
  menu.setFocusLock(false);
  click(options, options.getOkButton());
  EXPECT_TRUE(userFileExists("options.xml"));
  ASSERT_NE(options.getTransition(), nullptr);
  EXPECT_EQ(options.getTransition()->getType(), 5);
  EXPECT_TRUE(menu.isFocusLocked());
  EXPECT_FALSE(options.isFocusLocked());
  settle(options);
  EXPECT_FALSE(options.isVisible());
  // rfind with start 0 matches only at the front, so this is a prefix test: whatever follows the
  // last dot is left free.
  EXPECT_EQ(OptionsWindow::versionText().rfind("1.8.1.0.", 0), 0u);
}

TEST_F(SettingsWindowsTest, ASubWindowCoversTheOptionsAndItsOkUncoversThem) {
  SoundWindow sound;
  hidden(sound);
  open(options);
  click(options, options.getSoundButton());
  EXPECT_FALSE(options.isFocusLocked());
  EXPECT_TRUE(sound.isFocusLocked());
  ASSERT_NE(sound.getTransition(), nullptr);
  EXPECT_EQ(sound.getTransition()->getType(), 8);
  EXPECT_FALSE(options.isDrawSuppressed()) << "seen behind the slide-in";
  settle(sound);
  // Drawing of the options stops only once the slide-in has finished; stopping it earlier would
  // leave nothing behind the moving window.
  EXPECT_TRUE(options.isDrawSuppressed());
  click(sound, sound.getOkButton());
  // Checked before settle(): the options must be drawn and focused again while the sound window is
  // still sliding out.
  EXPECT_FALSE(options.isDrawSuppressed());
  EXPECT_TRUE(options.isFocusLocked());
  settle(sound);
  EXPECT_FALSE(sound.isVisible());
}

TEST_F(SettingsWindowsTest, MusicFollowsItsSliderEffectsWaitForOk) {
  Options *o = Options::getInstance();
  o->setEffectVolume(0.5);
  // Above the slider's top, so the window has to open with the slider at 1.0 instead of 1.7.
  o->setMusicVolumeValue(1.7); // as a script may set it
  SoundWindow sound;
  open(sound);
  std::filesystem::remove(sandbox.userFolder() + "options.xml");
  EXPECT_DOUBLE_EQ(sound.getMusicSlider()->getValue(), 1.0);
  sound.getMusicSlider()->setValue(0.25);
  sound.getEffectSlider()->setValue(0.125);
  // One tick separates the two sliders: by then the music volume has gone from 1.0 to 0.25, while
  // the effect volume keeps its old 0.5 until OK stores 0.125.
  tick();
  EXPECT_DOUBLE_EQ(o->getMusicVolume(), 0.25);
  EXPECT_DOUBLE_EQ(o->getEffectVolume(), 0.5);
  click(sound, sound.getOkButton());
  EXPECT_DOUBLE_EQ(o->getEffectVolume(), 0.125);
  EXPECT_DOUBLE_EQ(o->getMusicVolume(), 0.25);
  // The sound window writes nothing; the options window's OK does.
  EXPECT_FALSE(userFileExists("options.xml"));
}

TEST_F(SettingsWindowsTest, ControlsShowTheMethodAndOkStoresTouchOrMouse) {
  Options *o = Options::getInstance();
  o->setControlMethod(kInputTouch);
  ControlsWindow controls;
  open(controls);
  EXPECT_TRUE(controls.getClickToGoBox()->isChecked());
  tick();
  EXPECT_FALSE(controls.getSensitivitySlider()->isEnabled());
  // setChecked() only changes the box; the click that follows tells the window about it and does
  // not flip the box back. The other tests use the same pair of calls.
  controls.getClickToGoBox()->setChecked(false);
  click(controls, controls.getClickToGoBox());
  tick();
  EXPECT_TRUE(controls.getSensitivitySlider()->isEnabled());
  EXPECT_FALSE(controls.getTabletQuestion()->isVisible());

  // A third method, set behind the window's back. With the box unticked, OK must replace it with
  // mouse and keyboard, which shows that OK stores what the box says and does not keep the earlier
  // method.
  o->setControlMethod(kInputJoystick);
  controls.getSensitivitySlider()->setValue(0.8);
  click(controls, controls.getOkButton());
  EXPECT_EQ(o->getControlMethod(), kInputMouseKeyboard);
  EXPECT_DOUBLE_EQ(o->getSensitivity(), 0.8);

  controls.getClickToGoBox()->setChecked(true);
  click(controls, controls.getOkButton());
  EXPECT_EQ(o->getControlMethod(), kInputTouch);
}

// Adds an open display window over options that are already covered, the state in which a player
// meets it.
class DisplayWindowTest : public SettingsWindowsTest {
protected:
  void SetUp() override {
    SettingsWindowsTest::SetUp();
    open(options);
    // Set by hand because the display window is opened directly and not through the options'
    // button. Without these two lines the tests could not tell that its OK uncovers the options.
    options.setSuppressDraw(true);
    options.setFocusLock(false);
    open(display);
  }
  DisplayWindow display;
};

TEST_F(DisplayWindowTest, OkAtOnceWritesTheFileAndSlidesOutWithoutANotice) {
  ASSERT_EQ(Options::getInstance()->getWidth(), 1024);
  // Four modes make three rows, because 1024x768 at 16 and at 32 bits share one.
  EXPECT_EQ(display.getShownModes().size(), 3u) << "the full-screen sizes";
  EXPECT_TRUE(display.getFullScreenBox()->isChecked());
  EXPECT_FALSE(display.isDisplayChanged());
  std::filesystem::remove(sandbox.userFolder() + "options.xml");
  click(display, display.getOkButton());
  EXPECT_TRUE(userFileExists("options.xml"));
  EXPECT_FALSE(display.getNotice()->isVisible());
  ASSERT_NE(display.getTransition(), nullptr);
  // Type 7 is the slide-out; a sub-window opened from the options comes in with type 8.
  EXPECT_EQ(display.getTransition()->getType(), 7);
  EXPECT_FALSE(options.isDrawSuppressed());
  EXPECT_TRUE(options.isFocusLocked());
}

// The cases share one window and one set of options, so their order matters: the resolution stored
// in the first round must survive the three later ones, which the checks after the loop confirm.
TEST_F(DisplayWindowTest, ChangesThatNeedARestartOrANewLevelSaySoUntilTheNoticeIsAnswered) {
  struct Case {
    const char *what;
    const char *notice;
  } cases[] = {{"resolution", "displayrestartmessage"},
               {"vsync", "displayrestartmessage"},
               {"detail", "restartleveldisplaychange"},
               {"split", "restartleveldisplaychange"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Closed and reopened, so that each round starts from a fresh window and only its own change
    // can raise the notice.
    display.setVisible(false);
    open(display);
    const std::string what = c.what;
    if (what == "resolution") {
      display.getResolutionList()->setSelectedIndex(rowOf(display, 800, 600));
    } else {
      HGUI::CheckBox *box = what == "vsync"    ? display.getVsyncBox()
                            : what == "detail" ? display.getHighDetailBox()
                                               : display.getSplitScreenBox();
      box->setChecked(!box->isChecked());
      click(display, box);
    }
    click(display, display.getOkButton());
    ASSERT_TRUE(display.getNotice()->isVisible());
    EXPECT_EQ(display.getNotice()->getText(), string(c.notice));
    // A tick is allowed to pass first, so that a window closing by itself in its update would be
    // caught here.
    tick();
    EXPECT_EQ(display.getTransition(), nullptr) << "stays until the notice's OK";
    click(*display.getNotice(), display.getNotice()->getOkButton());
    tick();
    EXPECT_FALSE(display.getNotice()->isVisible());
    ASSERT_NE(display.getTransition(), nullptr);
    settle(display);
  }
  Options *o = Options::getInstance();
  EXPECT_EQ(o->getSavedWidth(), 800);
  // The depth follows from the size: 800x600 exists at 32 bits only.
  EXPECT_EQ(o->getSavedDepth(), 32);
  EXPECT_TRUE(o->isHighDetail());
  EXPECT_NE(optionsFile().find("800"), std::string::npos);
}

TEST_F(DisplayWindowTest, TheCursorChangesAtOnceWithoutANotice) {
  Options *o = Options::getInstance();
  // Flips whatever the setting is, so the test does not depend on the default.
  const bool before = o->isCustomCursor();
  display.getCustomCursorBox()->setChecked(!before);
  click(display, display.getCustomCursorBox());
  EXPECT_EQ(o->isCustomCursor(), !before);
  click(display, display.getOkButton());
  EXPECT_FALSE(display.getNotice()->isVisible());
}

// A size with a single depth leaves no choice, so the box is disabled and shows that depth: ticked
// for 800x600 (32 bits), unticked for 1280x720 (16 bits). 1024x768 has both and enables it. The
// box follows the selection at once, without a tick.
TEST_F(DisplayWindowTest, TheColourBoxFollowsTheDepthsOfTheSelectedMode) {
  struct Case {
    int w, h;
    bool enabled, ticked;
  } cases[] = {{800, 600, false, true}, {1280, 720, false, false}};
  for (const Case &c : cases) {
    display.getResolutionList()->setSelectedIndex(rowOf(display, c.w, c.h));
    EXPECT_EQ(display.getColour32Box()->isEnabled(), c.enabled) << c.w;
    EXPECT_EQ(display.getColour32Box()->isChecked(), c.ticked) << c.w;
  }
  display.getResolutionList()->setSelectedIndex(rowOf(display, 1024, 768));
  EXPECT_TRUE(display.getColour32Box()->isEnabled());
  // Windowed, and without split screen, the boxes cannot be changed.
  display.getFullScreenBox()->setChecked(false);
  display.getSplitScreenBox()->setChecked(false);
  tick();
  EXPECT_FALSE(display.getColour32Box()->isEnabled());
  EXPECT_FALSE(display.getHorizontalSplitBox()->isEnabled());
  // Full screen stays unticked here, so the horizontal box depends on split screen alone.
  display.getSplitScreenBox()->setChecked(true);
  tick();
  EXPECT_TRUE(display.getHorizontalSplitBox()->isEnabled());
}

// Gathers the character right after each "fullScreenCheckBox" in the log, in log order; the name
// is 18 characters long, hence the offset. Lines with "fullScreenCheckBoxA" and then
// "fullScreenCheckBoxB" give "AB", and a log without the name gives an empty string. A name at the
// very end of the log adds a null character, which indexing a string at its size allows.
std::string fullScreenLines(const std::string &log) {
  std::string letters;
  for (size_t at = log.find("fullScreenCheckBox"); at != std::string::npos;
       at = log.find("fullScreenCheckBox", at + 1))
    letters += log[at + 18];
  return letters;
}

TEST_F(DisplayWindowTest, UntickingFullScreenAtTheSizeInEffectSwitchesAtOnce) {
  Options *o = Options::getInstance();
  ASSERT_FALSE(o->isWindowed());
  display.getFullScreenBox()->setChecked(false);
  click(display, display.getFullScreenBox());
  // The letters trace the steps of the switch. All nine appear when it is carried out; E and F are
  // absent when it is put off, as the next test shows.
  EXPECT_EQ(fullScreenLines(sandbox.debugLog()), "ABCDEFGHI");
  EXPECT_TRUE(o->isWindowed());
  EXPECT_TRUE(o->getSavedWindowed());
  EXPECT_FALSE(display.isDisplayChanged());
  // The row is looked up again because the shown sizes may differ once the window is no longer
  // full screen; the selection must still be on 1024x768.
  EXPECT_EQ(rowOf(display, 1024, 768), display.getResolutionList()->getSelectedIndex());
  click(display, display.getOkButton());
  EXPECT_FALSE(display.getNotice()->isVisible());
}

TEST_F(DisplayWindowTest, AnotherSizeWaitsForTheNextStart) {
  Options *o = Options::getInstance();
  // Chosen before full screen is unticked, so the click finds a size other than the 1024x768 in
  // effect and must not switch now.
  display.getResolutionList()->setSelectedIndex(rowOf(display, 800, 600));
  display.getFullScreenBox()->setChecked(false);
  click(display, display.getFullScreenBox());
  EXPECT_EQ(fullScreenLines(sandbox.debugLog()), "ABCDGHI");
  EXPECT_FALSE(o->isWindowed());
  EXPECT_TRUE(display.isDisplayChanged());
  click(display, display.getOkButton());
  EXPECT_EQ(display.getNotice()->getText(), string("displayrestartmessage"));
}

// Built on the base fixture and not on SettingsWindowsTest, whose own display source offers sizes
// that do fit the desktop.
class NoWindowedModesTest : public FrontEndWindowTest {
protected:
  // The only size does not fit the desktop as a window.
  FakeDisplaySource screen{1024, 768, {{1024, 768, 32, 60}}};
};

TEST_F(NoWindowedModesTest, FullScreenIsRefusedAndItsBoxDisabled) {
  DisplayWindow display;
  open(display);
  ASSERT_TRUE(display.getFullScreenBox()->isChecked());
  display.getFullScreenBox()->setChecked(false);
  click(display, display.getFullScreenBox());
  // The refusal puts the tick back during the click itself. The empty trace below shows that not
  // even the first step of the switch was logged.
  EXPECT_TRUE(display.getFullScreenBox()->isChecked());
  EXPECT_EQ(fullScreenLines(sandbox.debugLog()), "");
  EXPECT_FALSE(Options::getInstance()->getSavedWindowed());
  // The box is checked for being disabled only after an update.
  tick();
  EXPECT_FALSE(display.getFullScreenBox()->isEnabled());
}

} // namespace
