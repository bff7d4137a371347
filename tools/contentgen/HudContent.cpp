#include "tools/contentgen/HudContent.h"

#include "tools/contentgen/Content.h"

#include <string>

namespace contentgen {

namespace {

const Rgba kPanelTop(44, 58, 84, 225);
const Rgba kPanelBottom(22, 28, 44, 225);
const Rgba kRim(200, 210, 230);
const Rgba kAccent(0xca, 0x60, 0x03);
const Rgba kWhite(255, 255, 255);

// A translucent dark panel with a light rim.
Canvas panel(int w, int h) {
  Canvas c(w, h);
  c.roundedGradientBox(0, 0, w, h, 10, kPanelTop, kPanelBottom, kRim, 2);
  return c;
}

// The growth bar's background: a slot for the bar below the diameter text.
Canvas growthBack() {
  Canvas c = panel(240, 56);
  c.roundedBox(18, 28, 192, 20, 9, Rgba(0, 0, 0, 160), Rgba(120, 130, 150), 1);
  return c;
}

// The countdown's background: a round badge for the count at the left.
Canvas countdownBack() {
  Canvas c = panel(280, 74);
  c.disc(44, 37, 33, Rgba(0, 0, 0, 150));
  c.ring(44, 37, 33, 3, kAccent);
  c.line(24, 37, 64, 37, 2, kRim);
  return c;
}

// Three slices of the orange fill, 16 high.
void addBarSlices(ImageMapSheet &sheet) {
  const int h = 16, cap = 8, middle = 16;
  Canvas whole(cap * 2 + middle, h);
  whole.roundedGradientBox(0, 0, cap * 2 + middle, h, 7, Rgba(255, 190, 90), kAccent, Rgba(110, 50, 0), 1);
  whole.fillRect(3, 3, cap * 2 + middle - 6, 3, kWhite.withAlpha(80));
  Canvas left(cap, h), mid(middle, h), right(cap, h);
  left.copy(whole, 0, 0);
  mid.copy(whole, -cap, 0);
  right.copy(whole, -(cap + middle), 0);
  sheet.addCell("growthbar_progress_bar_left", left);
  sheet.addCell("growthbar_progress_bar_middle", mid);
  sheet.addCell("growthbar_progress_bar_right", right);
}

// Light, so the tint of the eaten kind shows; a round bed for its icon.
Canvas eatenBackground() {
  Canvas c(240, 64);
  c.roundedBox(0, 0, 240, 64, 12, Rgba(250, 250, 250, 235), Rgba(60, 60, 60), 2);
  c.disc(30, 30, 26, Rgba(0, 0, 0, 30));
  return c;
}

// The clock's digits sit in its left 90 pixels; a band of the accent below.
Canvas timerBack() {
  Canvas c = panel(100, 40);
  c.fillRect(12, 33, 76, 2, kAccent);
  return c;
}

// Pointing right, its base at the left edge; white so the tint shows.
Canvas arrow(bool back) {
  Canvas c(64, 40);
  const double grow = back ? 3 : 0;
  c.polygon({{2 - grow, 14 - grow}, {36, 14 - grow}, {36, 4 - grow}, {62 + grow, 20}, {36, 36 + grow},
             {36, 26 + grow}, {2 - grow, 26 + grow}},
            kWhite);
  return c;
}

// The top-left bracket of the reticle; the others are it turned.
Canvas reticleCorner() {
  Canvas c(16, 16);
  c.fillRect(0, 0, 16, 4, kWhite);
  c.fillRect(0, 0, 4, 16, kWhite);
  return c;
}

// A red warning triangle with an exclamation mark: something deadly is near.
Canvas deadlyWarning() {
  Canvas c(40, 36);
  c.polygon({{20, 1}, {39, 35}, {1, 35}}, Rgba(200, 30, 30));
  c.polygon({{20, 7}, {34, 32}, {6, 32}}, Rgba(250, 210, 40));
  c.fillRect(18, 13, 4, 11, Rgba(30, 20, 20));
  c.fillRect(18, 27, 4, 3, Rgba(30, 20, 20));
  return c;
}

// The round pause button, two bars on a dark disc.
Canvas pauseButton() {
  Canvas c(38, 38);
  c.disc(19, 19, 18, Rgba(22, 28, 44, 210));
  c.ring(19, 19, 18, 2, kRim);
  c.fillRect(12, 10, 5, 18, kWhite);
  c.fillRect(21, 10, 5, 18, kWhite);
  return c;
}

void addUnitNames(Content &content) {
  struct Unit {
    const char *key, *abbreviated, *full;
  };
  const Unit units[] = {
      {"picometers", "pm", "picometres"},
      {"nanometers", "nm", "nanometres"},
      {"micrometers", "\xC2\xB5m", "micrometres"},
      {"millimeters", "mm", "millimetres"},
      {"centimeters", "cm", "centimetres"},
      {"meters", "m", "metres"},
      {"kilometers", "km", "kilometres"},
      {"megameters", "Mm", "megametres"},
      {"gigameters", "Gm", "gigametres"},
      {"astronomicalunit", "AU", "astronomical units"},
      {"kiloastronomicalunit", "kAU", "thousand astronomical units"},
      {"parsec", "pc", "parsecs"},
      {"kiloparsec", "kpc", "kiloparsecs"},
      {"megaparsec", "Mpc", "megaparsecs"},
      {"gigaparsec", "Gpc", "gigaparsecs"},
      {"teraparsec", "Tpc", "teraparsecs"},
      {"petaparsec", "Ppc", "petaparsecs"},
      {"exaparsec", "Epc", "exaparsecs"},
  };
  for (const Unit &u : units) {
    content.addString(std::string(u.key) + "_abr", u.abbreviated);
    content.addString(std::string(u.key) + "_full", u.full);
  }
}

} // namespace

void writeHudContent(Content &content) {
  ImageMapSheet &sheet = content.addSheet("hud");
  sheet.setAlwaysNeeded(true);
  sheet.addCell("growthbar_back", growthBack());
  sheet.addCell("growthbar_countdown", countdownBack());
  addBarSlices(sheet);
  sheet.addCell("eatendisplay_background", eatenBackground());
  sheet.addCell("timer", timerBack());
  sheet.addCell("helperarrow", arrow(false));
  sheet.addCell("helperarrowback", arrow(true));
  sheet.addCell("reticle", reticleCorner());
  sheet.addCell("deadlywarning", deadlyWarning());
  sheet.addCell("mwguipause", pauseButton());

  addUnitNames(content);
  content.addString("tip", "Tip");
  content.addString("continue", "Continue");
  content.addString("tipcontinuetip", "Close the tip and play");
}

} // namespace contentgen
