/*
 * Keeps a value in 0..1 in step with the position of a knob button on a track. Dragging the knob
 * or the track changes only the value; update then tells the listener and places the knob, so knob
 * position follows value and not the other way round. The slider is itself the listener of its
 * knob, while its own listener hears about value changes.
 */
#include "gui/widgets/Slider.h"

#include <cmath>

#include "gui/widgets/CellDrawing.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/image/ImageMaps.h"
#include "gui/window/WindowHost.h"
#include "gui/util/NumberUtils.h"

namespace HGUI {

namespace {

// The captions' font slot.
constexpr int kCaptionFont = 3;
// A knob dragged farther than this above or below jumps back.
constexpr int kDragSlack = 1000;

} // namespace

Slider::Slider(int style) : style_(style), knob_(new GraphicButton()) {
  ImageMaps *maps = ImageMaps::getInstance();
  setUseRelativeSize(false, false);
  setUseRelativePosition(false, false);
  if (style == 1) {
    setSize(100, 88);
    knob_->setImages("gui_slider_button_up", "gui_slider_button_up", "gui_slider_button_up", "gui_slider_button_up");
    knob_->setDisabledColour(1, 1, 1, 0.75);
    trackLeft_ = maps->getCell("gui_slider_left");
    trackMiddle_ = maps->getCell("gui_slider_middle");
    trackRight_ = maps->getCell("gui_slider_right");
  } else {
    setSize(100, 24);
    knob_->setImages("gui_small_slider_button_up", "gui_small_slider_button_down", "gui_small_slider_button_over",
                     "gui_small_slider_button_up");
    trackLeft_ = maps->getCell("gui_small_slider_left");
    trackMiddle_ = maps->getCell("gui_small_slider_middle");
    trackRight_ = maps->getCell("gui_small_slider_right");
  }
  knob_->setKeepPressedOutside(true);
  Window::addChild(knob_);
  knob_->setListener(this);
}

Slider::~Slider() { delete knob_; }

double Slider::valueAtKnobX(double x) {
  // The distance the knob's left edge can travel. With the insets 5 and -6, a width of 100 and a
  // knob 21 wide, it is 100 + 6 - 21 - 5 = 80, so x = 45 gives (45 - 5) / 80 = 0.5.
  const int span = getWidth() - rightInset_ - knob_->getWidth() - leftInset_;
  // A knob as wide as the track has nowhere to go.
  if (span <= 0)
    return 0.0;
  double v = (x - leftInset_) / span;
  return *clampDouble(&v, 0.0, 1.0);
}

void Slider::setValue(double v) {
  // NaN compares unequal even to itself, so update would report a change on every tick.
  value_ = std::isnan(v) ? 0.0 : v;
  clampDouble(&value_, 0.0, 1.0);
}

void Slider::onButtonDown(Window *source) {
  if (HGUI::WindowHost *m = HGUI::WindowHost::current()) {
    // Where inside the knob it was grabbed. Subtracting this from the pointer during a drag keeps
    // the knob from jumping its left edge to the pointer.
    grabX_ = m->getMouseX() - knob_->getScreenLeft();
    grabY_ = m->getMouseY() - knob_->getScreenTop();
  }
  valueAtPress_ = valueAtKnobX(knob_->getX());
}

void Slider::onButtonDragged(int x, int y, Window *source) {
  value_ = std::abs(y) <= kDragSlack ? valueAtKnobX(x - grabX_) : valueAtPress_;
}

void Slider::mouseDrag(int x, int y, int button, bool moved) {
  if (enabled_)
    value_ = valueAtKnobX(parentToLocalX(x) - knob_->getWidth() / 2);
  Window::mouseDrag(x, y, button, moved);
}

void Slider::update() {
  knob_->setMarginY(getHeight() / 2 - knob_->getHeight() / 2 + 6);
  if (value_ != reported_) {
    // Recorded before the call, so a value the listener sets in its callback counts as a new
    // change and is reported at the next update.
    reported_ = value_;
    if (listener_)
      listener_->onValueChanged(this);
  }
  const int span = getWidth() - rightInset_ - knob_->getWidth() - leftInset_;
  // The inverse of valueAtKnobX: with a span of 80, a value of 0.5 puts the knob at 40 + 5 = 45.
  knob_->setMarginX(roundToInt(span * value_) + leftInset_);
  // The knob takes over the enabled state here, so enable and disable reach it at the next update.
  if (enabled_ && !knob_->isEnabled())
    knob_->enable();
  else if (!enabled_ && knob_->isEnabled())
    knob_->disable();
  Window::update();
}

void Slider::draw() {
  const float alpha = static_cast<float>((enabled_ ? 1.0 : 0.5) * getEffectiveAlpha());
  const int L = getScreenLeft(), R = getScreenRight();
  const int y = getScreenTop() + getHeight() / 2 - cellHeight(trackRight_) / 2;
  const int lw = cellWidth(trackLeft_), rw = cellWidth(trackRight_);
  drawFrameCell(trackLeft_, L, y, alpha);
  tileFrameCell(trackMiddle_, L + lw, y, tileCount(R - rw - (L + lw), cellWidth(trackMiddle_)), 1, L + lw, 0, R - rw,
                10000, alpha);
  drawFrameCell(trackRight_, R - rw, y, alpha);
  if (Font *font = Fonts::getInstance()->getFont(kCaptionFont)) {
    font->setColour(0, 0, 0, 0.3 * alpha);
    const int captionY = y - font->getHeight();
    if (!leftCaption_.empty())
      font->drawLeft(leftCaption_, L + 3, captionY);
    if (!rightCaption_.empty())
      font->drawRight(rightCaption_, R - 3, captionY);
  }
  Window::draw();
}

void Slider::setCaptions(const std::string &left, const std::string &right) {
  leftCaption_ = left;
  rightCaption_ = right;
}

void Slider::disable() { enabled_ = false; }
void Slider::enable() { enabled_ = true; }

} // namespace HGUI
