/*
 * Shows the latest meal in a panel that slides in and out. showEaten copies what it needs from the
 * entity, sets the name and restarts the clock; startShowing then decides whether a slide is
 * needed. update picks the screen side, runs the clock and starts the slide out, and draw tints
 * the panel and paints the icon over it. The attached transition is the state they share: both
 * startShowing and update look at it before they start a slide, so that one does not cut off
 * another.
 */
#include "screens/hud/EatenDisplay.h"

#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/app/Languages.h"
#include "gui/text/Font.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/ColourUtils.h"
#include "gui/widgets/Label.h"
#include "gui/window/Transition.h"
#include "screens/hud/HudHost.h"
#include "screens/hud/HudMargins.h"
#include "services/options/Options.h"

#include <algorithm>
#include <cmath>

namespace {

// Margins of the one-line, first-line and second-line labels by language.
struct LabelPlace {
  int english, japanese, other;
};
constexpr LabelPlace kOneLine{14, 10, 12};
constexpr LabelPlace kFirstLine{6, 0, 2};
constexpr LabelPlace kSecondLine{6, 0, 2};

int marginFor(const LabelPlace &place) {
  const Languages *languages = Languages::getInstance();
  // Japanese is tested first, so it wins whatever isInternational says.
  if (languages->isJapanese())
    return place.japanese;
  return languages->isInternational() ? place.other : place.english;
}

HGUI::Label *nameLabel(const LabelPlace &place, int vertical) {
  auto *label = new HGUI::Label();
  label->setText("");
  label->setUseRelativePosition(false, false);
  label->setColour(0, 0, 0, 1);
  label->setFontIndex(3);
  label->setMargins(0, marginFor(place));
  label->setAlignment(HGUI::Window::AlignCentre, vertical);
  return label;
}

int widthIn(HGUI::Label *label, const std::string &text) {
  Font *font = label->getFont();
  // Without a font the width is 0, so showName treats the name as fitting on one line.
  return font ? font->getStringWidth(text) : 0;
}

// Called with (8, 9) to bring the panel in and with (7, 10) to take it away.
HGUI::Transition *slide(int type, int secondary) {
  auto *t = new HGUI::Transition();
  t->setType(type);
  t->setSecondaryType(secondary);
  t->setDuration(0.2);
  t->setAngle(270.0);
  return t;
}

} // namespace

EatenDisplay::EatenDisplay(HudHost *game) : game(game) {
  setName("eatendisplay");
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  setBringToFrontOnClick(false);
  setImage("eatendisplay_background");
  setAlignment(AlignLeft, AlignBottom);
  setMargins(HudMargins::left(), HudMargins::top());
  setAlpha(1.0);
  // Starts hidden, which is what lets startShowing slide the panel in for the first meal.
  setVisible(false);

  content = new HGUI::Window();
  content->setUseRelativePosition(false, false);
  content->setUseRelativeSize(false, false);
  content->setSize(170, 48);
  content->setMargins(60, 8);
  content->setAlignment(AlignLeft, AlignTop);
  addChild(content);

  oneLine = nameLabel(kOneLine, AlignTop);
  firstLine = nameLabel(kFirstLine, AlignTop);
  secondLine = nameLabel(kSecondLine, AlignBottom);
  content->addChild(oneLine);
  content->addChild(firstLine);
  content->addChild(secondLine);
}

EatenDisplay::~EatenDisplay() {
  delete oneLine;
  delete firstLine;
  delete secondLine;
  delete content;
}

void EatenDisplay::showEaten(const ElementEntity &eaten) {
  ElementEntityPtr prototype = ElementEntityDefs::getInstance()->find(eaten.getName());
  // The icon is a clone of the kind's prototype, so it does not depend on the eaten entity staying
  // alive. Without a prototype the icon is empty and only the name is shown.
  icon = prototype ? prototype->cloneInto() : ElementEntityPtr();
  // Each meal restarts the count, so a run of meals keeps the panel up.
  shownTime = 0.0;
  // Two colours are kept: the entity's own one for the icon and the displayed one for the panel's
  // tint.
  const Colour base = eaten.getColour();
  const Colour tint = eaten.getDisplayedColour();
  baseColour[0] = base.r, baseColour[1] = base.g, baseColour[2] = base.b, baseColour[3] = base.a;
  tintColour[0] = tint.r, tintColour[1] = tint.g, tintColour[2] = tint.b, tintColour[3] = tint.a;
  if (icon)
    icon->setColour(base);
  showName(eaten.getDisplayName());
  startShowing();
}

void EatenDisplay::showName(const std::string &name) {
  const size_t blank = name.find(' ');
  // A name without a blank cannot be split and stays on one line however wide it is. Otherwise
  // only the first blank splits: "Big Red Fish" becomes "Big" and "Red Fish".
  if (widthIn(oneLine, name) <= kSplitWidth || blank == std::string::npos) {
    oneLine->setText(name);
    oneLine->setColour(0, 0, 0, 1);
    firstLine->setText("");
    secondLine->setText("");
    return;
  }
  const std::string first = name.substr(0, blank), rest = name.substr(blank + 1);
  const bool tooWide =
      widthIn(firstLine, first) > kSplitWidth || widthIn(secondLine, rest) > kSplitWidth;
  for (HGUI::Label *line : {firstLine, secondLine}) {
    Font *font = line->getFont();
    // If either half is too wide, both lines ask for one size below their font's, say 19 for 20. A
    // font of size 1 is not reduced further.
    line->setFontSize(tooWide && font && font->getSize() > 1, font ? font->getSize() - 1 : 1);
    line->setColour(0, 0, 0, 1);
  }
  firstLine->setText(first);
  secondLine->setText(rest);
  oneLine->setText("");
}

// A panel that is already up, or still sliding in, needs no new slide; the clock reset in
// showEaten is enough to keep it there.
void EatenDisplay::startShowing() {
  // A finished transition still attached has not yet set the visibility
  // it ends with, so it counts as running; a chained transition follows it
  // once it is gone.
  HGUI::Transition *running = getTransition();
  if (running && running->hidesWindowAtEnd()) {
    // Slide out to the end, then in again.
    running->setNext(slide(8, 9));
    running->setNextTarget(this);
  } else if (!running && !isVisible()) {
    setTransition(slide(8, 9));
  }
}

void EatenDisplay::keepToSide() {
  const Options *options = Options::peekInstance();
  HGUI::Window *touch = game ? game->getTouchControl() : nullptr;
  const bool onRight = getHorizontalAlignment() == AlignRight;
  if (options && options->getEffectiveControlMethod() == 3 && touch) {
    // Away from the on-screen joystick.
    const int half = options->getWidth() / 2;
    // The two thresholds leave a gap so the panel does not flip back and forth. At a width of 1000
    // it moves right when the joystick is left of 450 and returns only when it is right of 550.
    if (!onRight && touch->getX() < half - 50) {
      setMargins(HudMargins::right(), HudMargins::top());
      setAlignment(AlignRight, getVerticalAlignment());
    } else if (onRight && touch->getX() > half + 50) {
      setMargins(HudMargins::left(), HudMargins::top());
      setAlignment(AlignLeft, getVerticalAlignment());
    }
  } else if (onRight) {
    setMargins(HudMargins::left(), HudMargins::top());
    setAlignment(AlignLeft, getVerticalAlignment());
  }
}

void EatenDisplay::update() {
  HGUI::Graphic::update();
  keepToSide();
  // A pause stops the clock and the icon's turning, but the base update and the choice of side
  // above still run.
  if (game && game->isPaused())
    return;
  shownTime += g_gameStep;
  // Waits for any attached transition to go. Once the panel is hidden the visibility test keeps
  // this from starting again, although the clock runs on.
  if (shownTime > kShowSeconds && !getTransition() && isVisible())
    setTransition(slide(7, 10));
  iconAngle -= g_gameStep * 30.0;
  // Wraps into 0 to 360 for negative angles too: -10 has floor(-10 / 360) = -1, which gives 350.
  iconAngle -= std::floor(iconAngle / 360.0) * 360.0;
}

void EatenDisplay::draw() {
  // Split screen has no room for it.
  if (game && game->getNumViews() >= 2)
    return;
  float h, s, v, r, g, b;
  rgbToHsv(tintColour[0], tintColour[1], tintColour[2], &h, &s, &v);
  // Keeps the hue but forces a pale, bright tint so that the black name stays readable. Pure red
  // (1, 0, 0) becomes about (1, 0.7, 0.7), and black becomes a 0.7 grey.
  hsvToRgb(h, std::clamp(s, 0.0f, 0.3f), std::clamp(v, 0.7f, 1.0f), &r, &g, &b);
  setColour(r, g, b, 1.0f);
  HGUI::Graphic::draw();
  if (!icon)
    return;
  // The icon fades with the panel.
  const double alpha = getEffectiveAlpha();
  icon->setColour(Colour(baseColour[0], baseColour[1], baseColour[2],
                         float(baseColour[3] * alpha)));
  icon->drawAsIcon(getScreenLeft() + 30, getScreenTop() + 30, iconAngle, 50.0, 1.0, false);
}
