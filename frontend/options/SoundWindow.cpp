/*
 * Shows two volume sliders and carries their values to and from Options, which is the shared store
 * that the audio systems are refreshed from. Opening the window copies the stored volumes into the
 * sliders. Dragging the music slider writes its value back through onValueChanged, while the
 * effect slider is read when OK is clicked. The audio systems are reached through peekInstance and
 * skipped when there is none.
 */
#include "frontend/options/SoundWindow.h"

#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextButton.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/audio/SoundEffectSystem.h"
#include "services/options/Options.h"

using FrontEndWidgets::place;

namespace {

// The height comes from the slider itself, so only the width of 328 is fixed here. The caller
// keeps the returned pointer and deletes it, even though the slider is already a child of the
// parent.
HGUI::Slider *makeSlider(HGUI::Window *parent, int marginY, double value) {
  StringTable *strings = StringTable::getInstance();
  HGUI::Slider *slider = new HGUI::Slider(1);
  slider->setCaptions(strings->getString("quietlabel"), strings->getString("loudlabel"));
  place(slider, 328, slider->getHeight(), 36, marginY, HGUI::Window::AlignLeft,
        HGUI::Window::AlignTop);
  slider->setValue(value);
  parent->addChild(slider);
  return slider;
}

HGUI::Label *makeLabel(HGUI::Window *parent, const char *key, int marginY) {
  HGUI::Label *label = new HGUI::Label();
  label->setFontIndex(3);
  label->setColour(0, 0, 0, 0.7);
  label->setText(StringTable::getInstance()->getString(key));
  label->setMargins(30, marginY);
  label->setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignTop);
  parent->addChild(label);
  return label;
}

HGUI::GraphicGroupBox *makeGroup(HGUI::Window *parent, int marginY) {
  HGUI::GraphicGroupBox *group = new HGUI::GraphicGroupBox(0);
  place(group, 340, 110, 30, marginY, HGUI::Window::AlignCentre, HGUI::Window::AlignTop);
  parent->addChild(group);
  return group;
}

// The refresh calls take no volume, so the new value must be in Options before this runs. Level
// music and the intro loop are separate objects and either may be absent.
void refreshMusic() {
  if (MusicSystem *music = MusicSystem::peekInstance())
    music->refreshVolume();
  if (IntroLoop *loop = IntroLoop::peekInstance())
    loop->refreshVolume();
}

} // namespace

SoundWindow::SoundWindow() : HGUI::FancyWindow(1, false, "") {
  setName("soundwindow");
  place(this, 400, 480, 0, 0, AlignCentre, AlignCentre);
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setIgnoreScreenSize(true);
  setTitle(StringTable::getInstance()->getString("soundwindowtitle"));

  Options *options = Options::getInstance();
  okButton = FrontEndWidgets::addTextButton(this, this, "ok", "returntooptions", 200, 30, 16,
                                            AlignCentre, AlignBottom);
  // The two blocks share one layout, 144 units apart: the slider sits 9 below the top of its group
  // and the label 16 above it. For the effects that is 90, 99 and 74, for the music 234, 243 and
  // 218. Move the three numbers of a block together.
  effectsGroup = makeGroup(this, 90);
  musicGroup = makeGroup(this, 234);
  effectSlider = makeSlider(this, 99, options->getEffectVolume());
  musicSlider = makeSlider(this, 243, options->getMusicVolume());
  // The listener is attached after the starting value was set in makeSlider, so building the
  // window cannot call onValueChanged. The effect slider gets no listener and is therefore silent
  // while dragged.
  musicSlider->setListener(this);
  effectLabel = makeLabel(this, "soundeffectvolume", 74);
  musicLabel = makeLabel(this, "musicvolume", 218);
}

SoundWindow::~SoundWindow() {
  delete okButton;
  delete effectsGroup;
  delete musicGroup;
  delete effectSlider;
  delete musicSlider;
  delete effectLabel;
  delete musicLabel;
}

void SoundWindow::onTransitionFinished(bool shown) {
  HGUI::FancyWindow::onTransitionFinished(shown);
  // Drawing of the options window is suppressed once this window has fully arrived; until then the
  // options window has to remain visible behind the movement.
  if (shown)
    FrontEndWidgets::setOptionsSuppressDraw(true);
}

bool SoundWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool SoundWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void SoundWindow::draw() {
  FrontEndWidgets::dimScreen(*this, 1.0);
  HGUI::FancyWindow::draw();
}

void SoundWindow::onShow() {
  HGUI::FancyWindow::onShow();
  Options *options = Options::getInstance();
  // Reloading drops an effect slider position that was not confirmed with OK. A music position
  // survives, since dragging has already stored it.
  effectSlider->setValue(options->getEffectVolume());
  musicSlider->setValue(options->getMusicVolume());
}

void SoundWindow::onValueChanged(HGUI::Window *source) {
  if (source != musicSlider)
    return;
  Options::getInstance()->setMusicVolumeValue(musicSlider->getValue());
  refreshMusic();
}

void SoundWindow::onButtonClicked(HGUI::Window *source) {
  if (source != okButton)
    return;
  Options *options = Options::getInstance();
  // Both values are stored before the audio systems are told, because refreshMusic() and the
  // effect system's setEffectVolume() are called without a value.
  options->setEffectVolume(effectSlider->getValue());
  options->setMusicVolumeValue(musicSlider->getValue());
  refreshMusic();
  if (SoundEffectSystem *effects = SoundEffectSystem::peekInstance())
    effects->setEffectVolume();
  FrontEndWidgets::returnToOptions(*this);
}
