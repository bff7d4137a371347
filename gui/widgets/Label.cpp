/*
 * Measures a line of text in update and draws it in draw, both with the font that textFont picks.
 * That is the window's font, or a private copy when the label has its own size. Kerning is
 * overridden on the font only for the length of one call. The measured width is cached and reused
 * until the text, face, height or kerning changes.
 */
#include "gui/widgets/Label.h"

#include <algorithm>

#include "gui/text/Font.h"
#include "gui/window/WindowHost.h"

namespace HGUI {

namespace {

// Sets the label's kerning on the shared font for one measure or draw and
// puts the font's own back afterwards.
class KerningOverride {
public:
  // With the override off the pointer stays null and both constructor and destructor do nothing.
  KerningOverride(Font *font, bool on, float value) : font_(on ? font : nullptr) {
    if (font_) {
      saved_ = font_->getKerning();
      font_->setKerning(value);
    }
  }
  ~KerningOverride() {
    if (font_)
      font_->setKerning(saved_);
  }
  // A copy would write the saved kerning back a second time, possibly after someone else had
  // changed it.
  KerningOverride(const KerningOverride &) = delete;
  KerningOverride &operator=(const KerningOverride &) = delete;

private:
  Font *font_;
  float saved_ = 0.0f;
};

} // namespace

Label::Label() {
  r_ = g_ = b_ = 0.0; // the framework's default, black
  if (HGUI::WindowHost *m = HGUI::WindowHost::current()) {
    r_ = m->getDefaultRed();
    g_ = m->getDefaultGreen();
    b_ = m->getDefaultBlue();
  }
  Window::setUseRelativeSize(false, false);
}

Label::~Label() = default;

// Nothing is measured here: getTextWidth answers for the new text at once, but the window keeps
// its old size until the next update.
void Label::setText(const std::string &text) { text_ = text; }

void Label::setColour(double r, double g, double b, double a) {
  r_ = r;
  g_ = g;
  b_ = b;
  // Only alpha is limited to 0..1; the colour parts are stored as given.
  setAlpha(std::clamp(a, 0.0, 1.0));
}

void Label::setShadow(bool on, int dx, int dy) {
  shadow_ = on;
  shadowDx_ = dx;
  shadowDy_ = dy;
}

void Label::setShadowColour(double r, double g, double b, double a) {
  shadowR_ = r;
  shadowG_ = g;
  shadowB_ = b;
  shadowA_ = a;
}

void Label::setKerning(bool on, float value) {
  kerningOn_ = on;
  kerning_ = value;
}

void Label::setFontSize(bool enabled, int pixels) {
  fontSizeOn_ = enabled;
  fontSize_ = std::max(1, pixels);
}

// The returned font is either shared or owned by sizedFont_, so callers must not delete it or keep
// it. Without a file name there is nothing to load a copy from, and the window's font is used at
// its own height.
Font *Label::textFont() {
  Font *font = getFont();
  if (!fontSizeOn_ || !font || font->getFileName().empty())
    return font;
  // A new file name needs a new copy; a new size alone only changes the height of the existing
  // one.
  if (!sizedFont_ || sizedFont_->getFileName() != font->getFileName()) {
    sizedFont_ = std::make_unique<Font>();
    sizedFont_->loadTrueTypeFont(font->getFileName(), font->getKerning());
    sizedFont_->setHeight(fontSize_);
  } else if (sizedFont_->getHeight() != fontSize_) {
    sizedFont_->setHeight(fontSize_);
  }
  // Copied on every call so that a later change on the window's font carries over. It also resets
  // the copy before KerningOverride saves its value.
  sizedFont_->setKerning(font->getKerning());
  return sizedFont_.get();
}

int Label::getTextWidth() {
  Font *font = textFont();
  return font ? font->getStringWidth(text_) : 0;
}

void Label::setUseRelativeSize(bool, bool) { Window::setUseRelativeSize(false, false); }

void Label::update() {
  if (Font *font = textFont()) {
    KerningOverride kerning(font, kerningOn_, kerning_);
    int fontHeight = font->getHeight();
    const void *face = font->getTrueText();
    // The kerning compared is the overridden one, because the override is already in place. The
    // face pointer serves only as an identity.
    if (!measure_.valid || measure_.text != text_ || measure_.face != face || measure_.fontHeight != fontHeight ||
        measure_.kerning != font->getKerning()) {
      measure_.valid = true;
      measure_.text = text_;
      measure_.face = face;
      measure_.fontHeight = fontHeight;
      measure_.kerning = font->getKerning();
      measure_.width = font->getStringWidth(text_);
    }
    // Set before the base tick, and on every tick, which is what undoes a size set from outside.
    // Without a font the old size stays.
    setWidth(measure_.width);
    setHeight(fontHeight);
  }
  Window::update();
}

void Label::draw() {
  if (Font *font = textFont()) {
    KerningOverride kerning(font, kerningOn_, kerning_);
    double alpha = getEffectiveAlpha();
    int x = getScreenLeft(), y = getScreenTop();
    // The shadow goes first so that the text covers it. Its alpha is multiplied by the label's:
    // 0.5 on a label at 0.5 gives 0.25.
    if (shadow_) {
      font->setColour(static_cast<float>(shadowR_), static_cast<float>(shadowG_), static_cast<float>(shadowB_),
                      static_cast<float>(shadowA_ * alpha));
      font->drawLeft(text_, x + shadowDx_, y + shadowDy_);
    }
    font->setColour(static_cast<float>(r_), static_cast<float>(g_), static_cast<float>(b_),
                    static_cast<float>(alpha));
    font->drawLeft(text_, x, y);
  }
  Window::draw();
}

} // namespace HGUI
