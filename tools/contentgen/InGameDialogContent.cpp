/*
 * Draws the medals and the arrow pictures and supplies the captions for the pause, failure and
 * victory windows. The medals go into one sheet and the arrows into another, each picture stored
 * under a cell name, and the texts are added by key. writeInGameDialogContent runs the steps one
 * after another, and none of them uses a result of another.
 */
#include "tools/contentgen/InGameDialogContent.h"

#include "tools/contentgen/Content.h"

namespace contentgen {

namespace {

// A round medal on a short ribbon, in the metal's light and dark shades.
Canvas medal(Rgba light, Rgba dark) {
  Canvas c(40, 48);
  // The two ribbon strips start apart at the top and meet at y = 20, between x = 16 and 24. The
  // medal's disc begins at y = 15 and is drawn later, so it covers their ends.
  c.polygon({{10, 0}, {18, 0}, {24, 20}, {16, 20}}, Rgba(40, 80, 170));
  c.polygon({{22, 0}, {30, 0}, {24, 20}, {16, 20}}, Rgba(200, 40, 40));
  c.disc(21, 31, 15, Rgba(0, 0, 0, 70));
  c.disc(20, 30, 15, dark);
  // Three pixels smaller in radius than the dark disc beneath, which is left showing as the
  // medal's rim.
  c.disc(20, 30, 12, light);
  c.ring(20, 30, 8, 2, dark.withAlpha(160));
  c.disc(16, 26, 3, Rgba(255, 255, 255, 150));
  return c;
}

void addMedals(Content &content) {
  ImageMapSheet &sheet = content.addSheet("medals");
  sheet.setAlwaysNeeded(true);
  sheet.addCell("medalgold", medal(Rgba(255, 215, 70), Rgba(170, 120, 10)));
  sheet.addCell("medalsilver", medal(Rgba(225, 228, 235), Rgba(120, 125, 140)));
  sheet.addCell("medalbronze", medal(Rgba(220, 150, 90), Rgba(130, 70, 30)));
}

// A round button with an arrow pointing left or right.
Canvas bigArrowButton(bool left) {
  Canvas button(96, 96);
  // Mirrors the picture about x = 48. For the right arrow the base is at 34 and the tip at 74; for
  // the left one they are at 62 and 22. The shadow moves one pixel the same way.
  const double d = left ? -1 : 1;
  button.disc(48 + d, 50, 44, Rgba(0, 0, 0, 80));
  button.disc(48, 48, 44, Rgba(202, 96, 3));
  button.ring(48, 48, 44, 3, Rgba(255, 220, 170));
  button.polygon({{48 - 14 * d, 24}, {48 + 26 * d, 48}, {48 - 14 * d, 72}}, Rgba(255, 255, 255));
  return button;
}

// The round "next page" buttons of the comic window and the gallery, and
// the white pointer that the game tints red to point at them.
void addComicButtons(Content &content) {
  ImageMapSheet &sheet = content.addSheet("comicbuttons");
  sheet.setAlwaysNeeded(true);
  sheet.addCell("big_arrow_button_right", bigArrowButton(false));
  sheet.addCell("big_arrow_button_left", bigArrowButton(true));
  Canvas pointer(64, 32);
  pointer.polygon({{0, 10}, {40, 10}, {40, 0}, {63, 16}, {40, 31}, {40, 22}, {0, 22}}, Rgba(255, 255, 255));
  sheet.addCell("tutorial_arrow", pointer);
}

void addPauseStrings(Content &content) {
  content.addString("gamepausedtitle", "Paused");
  content.addString("resume", "Resume");
  content.addString("resumetip", "Back to the level");
  content.addString("restart", "Restart");
  content.addString("restarttip", "Start this level again from the beginning");
  content.addString("options", "Options");
  // The pause and failure windows use separate keys for the same "Level select" caption, so either
  // can be reworded alone.
  content.addString("pauselevelselect", "Level select");
  content.addString("pauselevelselecttip", "Leave this level for the level select");
  content.addString("mainmenu", "Main menu");
  content.addString("mainmenutip", "Leave this level for the main menu");
}

void addFailureStrings(Content &content) {
  content.addString("failurewindowtitle", "Level failed");
  content.addString("failureeaten", "You were eaten!");
  content.addString("failureeaten2", "A goo was eaten!");
  content.addString("failuretimeout", "Time is up!");
  content.addString("failurenothingsmaller", "There is nothing left that is smaller than you.");
  content.addString("retry", "Retry");
  content.addString("retrytip", "Play this level again");
  content.addString("retrylevelselect", "Level select");
  content.addString("retrylevelselecttip", "Back to the level select");
}

void addVictoryStrings(Content &content) {
  content.addString("victorywindowtitle", "Level complete");
  // HudContent.cpp adds this key with the same text for the tip window, so keep the two alike.
  // Only the tooltips have keys of their own.
  content.addString("continue", "Continue");
  content.addString("victorycontinuetip", "Back to the level select");
  content.addString("timetaken", "Time taken:");
  content.addString("totaleaten", "Total eaten:");
}

} // namespace

void writeInGameDialogContent(Content &content) {
  addMedals(content);
  addComicButtons(content);
  addPauseStrings(content);
  addFailureStrings(content);
  addVictoryStrings(content);
}

} // namespace contentgen
