/*
 * Draws the front end's logos, backdrop, buttons and icons in code and hands them to Content along
 * with the captions. The drawing functions each return a finished Canvas and share nothing but the
 * colour constants, so one can be changed without touching the others. The logos and the backdrop
 * become PNG files with an XML description beside them, while the small pictures become named
 * cells of the "frontend" sheet. writeFrontEndContent is the entry point that runs it all.
 */
#include "tools/contentgen/FrontEndContent.h"

#include "tools/contentgen/Content.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

namespace {

const Rgba kGoo(150, 156, 168);
const Rgba kGooDark(92, 98, 112);
const Rgba kGooLight(214, 220, 230);
// The same orange is spelled out again in HudContent.cpp and, as 202, 96, 3, in
// InGameDialogContent.cpp, so a new accent has to be set in each of them.
const Rgba kAccent(0xca, 0x60, 0x03);
const Rgba kAccentLight(255, 170, 70);
const Rgba kWhite(255, 255, 255);

// A blob of goo: overlapping discs with a highlight.
void gooBlob(Canvas &c, double cx, double cy, double r) {
  // Offsets and radii are fractions of r, so a blob keeps its look at any size. Later discs cover
  // earlier ones, which is why the shadow comes first and the highlights last.
  c.disc(cx + r * 0.08, cy + r * 0.12, r, Rgba(0, 0, 0, 70));
  c.disc(cx, cy, r, kGooDark);
  // Shifted up and left and slightly smaller than the dark disc, which leaves a rim at the lower
  // right. With r = 80 the rim is about 12 pixels there and under one pixel at the upper left.
  c.disc(cx - r * 0.05, cy - r * 0.05, r * 0.92, kGoo);
  c.disc(cx - r * 0.55, cy + r * 0.55, r * 0.45, kGoo);
  c.disc(cx + r * 0.6, cy + r * 0.45, r * 0.35, kGoo);
  c.disc(cx - r * 0.3, cy - r * 0.35, r * 0.3, kGooLight.withAlpha(200));
  c.disc(cx - r * 0.38, cy - r * 0.42, r * 0.12, kWhite.withAlpha(230));
}

// A chunked-image description of one picture used whole: folder/name.xml
// naming folder/name.png.
void writeWholePicture(Content &content, const std::string &folder, const std::string &name,
                       const Canvas &picture) {
  // The folder is joined on as it stands, so it must be empty or end in a slash.
  // "distributorlogo1/" with "distributor_logo" gives
  // graphics/distributorlogo1/distributor_logo.png, while the XML names the picture without folder
  // or extension.
  content.writePng("graphics/" + folder + name + ".png", picture);
  const std::string w = std::to_string(picture.width()), h = std::to_string(picture.height());
  content.writeFile("graphics/" + folder + name + ".xml",
                    "<chunkedimage width=\"" + w + "\" height=\"" + h + "\">\n  <file name=\"" +
                        name + "\">\n    <chunk srcX1=\"0\" srcY1=\"0\" srcX2=\"" + w +
                        "\" srcY2=\"" + h +
                        "\" dstX=\"0\" dstY=\"0\"/>\n  </file>\n</chunkedimage>\n");
}

// The studio's emblem: a goo blob inside an orange ring, with three teeth
// of a harrow below.
Canvas studioLogo() {
  Canvas c(420, 320);
  c.ring(210, 140, 118, 14, kAccent);
  c.ring(210, 140, 126, 2, kAccentLight);
  gooBlob(c, 210, 140, 80);
  for (int i = 0; i < 5; ++i) {
    const double x = 130 + i * 40;
    c.polygon({{x - 12, 270}, {x + 12, 270}, {x, 312}}, kAccentLight);
  }
  // Drawn after the teeth, which start at y = 270, so that the bar (262 to 272) hides their flat
  // tops.
  c.fillRect(110, 262, 200, 10, kAccent);
  return c;
}

// Three plain emblems for the distributors' places in the sequence.
Canvas distributorLogo(int which) {
  Canvas c(360, 260);
  const Rgba colours[3] = {Rgba(70, 150, 220), Rgba(90, 190, 110), Rgba(200, 80, 140)};
  // The argument indexes a table of three colours, so it must be 0, 1 or 2.
  const Rgba base = colours[which];
  if (which == 0) {
    c.polygon({{180, 20}, {330, 240}, {30, 240}}, base);
    c.polygon({{180, 80}, {270, 210}, {90, 210}}, base.shade(0.45));
  } else if (which == 1) {
    std::vector<std::pair<double, double>> hexagon;
    for (int i = 0; i < 6; ++i) {
      // The extra 30 degrees stands the hexagon on a corner: i = 1 gives 90 degrees, the point
      // (180, 245) straight below the centre.
      const double a = M_PI / 3 * i + M_PI / 6;
      hexagon.push_back({180 + 115 * std::cos(a), 130 + 115 * std::sin(a)});
    }
    c.polygon(hexagon, base);
    c.disc(180, 130, 55, base.shade(0.5));
    c.disc(180, 130, 25, base.shade(-0.3));
  } else {
    // The middle box sits 40 pixels lower than its neighbours, and each box is lighter than the
    // one before: shades 0, 0.25 and 0.5.
    for (int i = 0; i < 3; ++i)
      c.roundedBox(40 + i * 100, 60 + (i % 2) * 40, 80, 80, 14, base.shade(0.25 * i),
                   base.shade(-0.4), 3);
  }
  return c;
}

// The main menu's backdrop, 1366 x 768: a laboratory night with a large
// blob at the lower left and small things to eat scattered about. Cut in
// two halves so neither picture is wider than the renderer takes.
Canvas mainPage() {
  Canvas c(1366, 768);
  c.gradientRect(0, 0, 1366, 768, Rgba(18, 30, 56), Rgba(34, 78, 96));
  for (int x = 0; x < 1366; x += 64)
    c.fillRect(x, 0, 1, 768, Rgba(255, 255, 255, 16));
  for (int y = 0; y < 768; y += 64)
    c.fillRect(0, y, 1366, 1, Rgba(255, 255, 255, 16));
  // Fades from fully transparent at y = 600 to nearly opaque at the bottom, so the grid sinks into
  // a dark floor without a visible edge. The blobs come later and are not darkened by it.
  c.gradientRect(0, 600, 1366, 168, Rgba(40, 48, 60, 0), Rgba(20, 24, 30, 220));
  gooBlob(c, 230, 600, 170);
  gooBlob(c, 1180, 660, 70);
  const Rgba crumbs[4] = {Rgba(220, 90, 70), Rgba(240, 200, 80), Rgba(110, 200, 120),
                          Rgba(120, 160, 240)};
  // Positions depend on i alone, with no random source, so each run draws the same scatter.
  for (int i = 0; i < 24; ++i) {
    // A fixed scatter that does not line up.
    const double x = 420 + std::fmod(i * 577.31 + i * i * 41.7, 900.0);
    // The remainders keep x from 420 to below 1320 and y from 60 to below 580. For i = 2, y is 60
    // + 632.8 mod 520 = 172.8.
    const double y = 60 + std::fmod(i * i * 131.7 + i * 53.0, 520.0);
    // The remainder is only ever 0 or 7, so even crumbs have radius 6 and odd ones 13. As the
    // colours repeat every four, red and green crumbs are the small ones, yellow and blue the
    // large.
    const double r = 6 + (i * 7) % 14;
    c.disc(x, y, r, crumbs[i % 4].withAlpha(200));
  }
  return c;
}

void writeMainPage(Content &content) {
  const Canvas page = mainPage();
  const int half = page.width() / 2;
  for (int part = 0; part < 2; ++part) {
    // The second piece takes whatever the first leaves, so an odd page width would not lose a
    // column. At 1366 both are 683 wide.
    Canvas piece(part == 0 ? half : page.width() - half, page.height());
    // The negative offset slides the page left: for the second piece, page column 683 lands on
    // column 0.
    piece.copy(page, -part * half, 0);
    content.writePng(std::string("graphics/mainpage1366") + (part == 0 ? "a" : "b") + ".png",
                     piece);
  }
  const std::string w = std::to_string(page.width() - half), h = std::to_string(page.height());
  // The full size is written out here as 1366 by 768 while the chunk sizes are computed, so a
  // change to mainPage's canvas must be repeated in this text. The second chunk's dstX equals the
  // first one's width, which makes the halves meet without gap or overlap.
  content.writeFile("graphics/mainpage1366.xml",
                    "<chunkedimage width=\"1366\" height=\"768\">\n"
                    "  <file name=\"mainpage1366a\">\n"
                    "    <chunk srcX1=\"0\" srcY1=\"0\" srcX2=\"" +
                        std::to_string(half) + "\" srcY2=\"" + h +
                        "\" dstX=\"0\" dstY=\"0\"/>\n  </file>\n"
                        "  <file name=\"mainpage1366b\">\n"
                        "    <chunk srcX1=\"0\" srcY1=\"0\" srcX2=\"" +
                        w + "\" srcY2=\"" + h + "\" dstX=\"" + std::to_string(half) +
                        "\" dstY=\"0\"/>\n  </file>\n</chunkedimage>\n");
}

// The big play button: a green pill with a white triangle.
Canvas playButton() {
  Canvas c(260, 116);
  c.roundedBox(4, 10, 252, 102, 48, Rgba(0, 0, 0, 80), Rgba(), 0);
  c.roundedGradientBox(0, 4, 252, 100, 48, Rgba(120, 220, 120), Rgba(30, 130, 50), Rgba(14, 60, 24),
                       3);
  c.roundedBox(10, 10, 232, 40, 20, kWhite.withAlpha(60), Rgba(), 0);
  c.polygon({{104, 28}, {104, 80}, {150, 54}}, kWhite);
  return c;
}

Canvas exitButton() {
  Canvas c(64, 64);
  c.disc(33, 34, 29, Rgba(0, 0, 0, 80));
  c.disc(31, 31, 29, Rgba(190, 50, 40));
  c.ring(31, 31, 28, 3, Rgba(90, 20, 16));
  c.line(20, 20, 42, 42, 6, kWhite);
  c.line(42, 20, 20, 42, 6, kWhite);
  return c;
}

Canvas changePlayerIcon() {
  Canvas c(56, 56);
  c.disc(28, 28, 26, Rgba(60, 90, 140));
  c.ring(28, 28, 25, 2, Rgba(20, 30, 60));
  c.disc(28, 20, 9, kGooLight);
  // The corner radius keeps the shoulders inside the badge: the lower corners reach about 25.5
  // pixels from its centre, against a radius of 26. Square corners would stick out.
  c.roundedBox(14, 31, 28, 22, 10, kGooLight, Rgba(), 0);
  return c;
}

Canvas modeLock() {
  Canvas c(34, 42);
  c.ring(17, 15, 10, 4, Rgba(170, 170, 180));
  // Drawn over the ring from y = 16 down, so that only the upper part of the ring shows, as the
  // shackle.
  c.roundedGradientBox(3, 16, 28, 24, 4, Rgba(250, 200, 80), Rgba(190, 120, 20), Rgba(90, 60, 10),
                       2);
  c.disc(17, 26, 3, Rgba(70, 40, 0));
  c.fillRect(16, 27, 2, 7, Rgba(70, 40, 0));
  return c;
}

void addStrings(Content &content) {
  content.addString("confirmexit", "Do you really want to quit?");
  content.addString("twoplayer", "Two players");
  content.addString("twoplayertip", "Two players on one screen");
  // InGameDialogContent.cpp adds this key too, with the same text; change both together.
  content.addString("options", "Options");
  content.addString("optionstip", "Display, sound and controls");
  content.addString("exittip", "Quit the game");
  content.addString("copyrightnotice", "Placeholder pictures and sounds made for this build");
  content.addString("profilewelcome", "Welcome, %1%!");
  content.addString("modeselecttitle", "Choose a mode");
  content.addString("timedbutton", "Timed");
  content.addString("untimedbutton", "Untimed");
  content.addString("timedbonusbutton", "Timed bonus");
  content.addString("untimedbonusbutton", "Untimed bonus");
  content.addString("modebackbutton", "Back");
  content.addString("modebackbuttontip", "Back to the main menu");
  content.addString("timed_mode_desc", "Race the clock for gold, silver and bronze medals.");
  content.addString("untimed_mode_desc", "Eat at your own pace, without a clock.");
  content.addString("timed_bonus_desc", "The bonus levels, against the clock.");
  content.addString("untimed_bonus_desc", "The bonus levels, without a clock.");
  content.addString("locked_desc", "Win medals in the timed levels to open the bonus levels.");
  content.addString("nottablettablet", "I play with a tablet pen");
  content.addString("nottabletmouse", "I play with a mouse");
  content.addString("nottabletclicktogo", "Do you play with a tablet pen or with a mouse?");
  content.addString("usingtabletswitch",
                    "Are you playing with a tablet pen? Switch to tablet controls?");
}

// The gallery's stand-in for a kind never eaten: a grey disc with a "?".
Canvas questionMark() {
  Canvas c(64, 64);
  c.disc(32, 32, 30, Rgba(90, 96, 110));
  c.ring(32, 32, 30, 2, Rgba(200, 205, 215));
  c.ring(32, 24, 11, 5, Rgba(240, 240, 245));
  // Paints over the ring's left side to open it into the hook of the question mark. The colour
  // must match the disc's fill, or the patch would show.
  c.fillRect(16, 20, 10, 12, Rgba(90, 96, 110));
  c.fillRect(29, 34, 6, 8, Rgba(240, 240, 245));
  c.fillRect(29, 46, 6, 6, Rgba(240, 240, 245));
  return c;
}

} // namespace

void writeFrontEndContent(Content &content) {
  writeWholePicture(content, "", "harrowlogo", studioLogo());
  // Folder numbers start at 1 but distributorLogo counts from 0, hence the i + 1.
  for (int i = 0; i < 3; ++i)
    writeWholePicture(content, "distributorlogo" + std::to_string(i + 1) + "/", "distributor_logo",
                      distributorLogo(i));
  writeMainPage(content);

  ImageMapSheet &sheet = content.addSheet("frontend");
  sheet.setAlwaysNeeded(true);
  sheet.addCell("mwmainbuttonplay", playButton());
  sheet.addCell("exitgamebutton", exitButton());
  sheet.addCell("changeplayericon", changePlayerIcon());
  sheet.addCell("mode_lock", modeLock());
  sheet.addCell("questionmark", questionMark());
  addStrings(content);
}

} // namespace contentgen
