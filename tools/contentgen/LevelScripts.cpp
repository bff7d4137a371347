/*
 * Writes three Lua scripts, for tips, music and comics, together with the display strings they
 * look up. The level plans are fetched once and drive both tips and music, while the casts passed
 * in add the creatures' names to the tips. Sentences go into the string table and the Lua refers
 * to them by key, so each key must match on both sides. The comics also produce their page
 * pictures, split in halves like the level map.
 */
#include "tools/contentgen/LevelScripts.h"

#include "tools/contentgen/ComicArt.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelArt.h"
#include "tools/contentgen/LevelScreens.h"
#include "tools/contentgen/LevelSet.h"

#include <cmath>
#include <string>
#include <vector>

namespace contentgen {

namespace {

// The music system's six tracks, by song name.
const char *const kSongs[] = {"redcat", "meditation", "sparky", "2oclock", "boulangerie", "muito"};

struct EraWords {
  Era era;
  const char *place;
  int songA, songB;
};

// The tips speak of what the level holds at the goo's scale; the era gives
// the place and the music.
const EraWords kEraWords[] = {
    {Era::Lab, "the laboratory", 2, 0},   {Era::Dino, "the land of the dinosaurs", 1, 5},
    {Era::Egypt, "old Egypt", 4, 3},      {Era::Rome, "Rome", 0, 4},
    {Era::Japan, "old Japan", 1, 3},      {Era::Future, "the future", 2, 5},
};

// Returns a reference into the static table, so it stays valid for the whole run; an era without a
// row gets the first one, the laboratory.
const EraWords &wordsFor(Era era) {
  for (const EraWords &w : kEraWords)
    if (w.era == era)
      return w;
  return kEraWords[0];
}

// Turns text into a quoted Lua literal by putting a backslash before quotes and backslashes. Other
// characters pass through unchanged, so the text must hold no line break, which would end the
// literal early.
std::string luaText(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

// --- tips ---------------------------------------------------------------------------

// The most kinds a tip names in one list.
const size_t kKindsNamed = 4;

// " .. getString(a) .. ", " .. getString(b)": a list of display names.
std::string namesList(const std::vector<std::string> &keys) {
  // Each name brings its own leading concatenation, so the result can be appended straight to a
  // Lua expression. An empty list gives empty text, and keys past the fourth are dropped.
  std::string text;
  for (size_t i = 0; i < keys.size() && i < kKindsNamed; ++i)
    text += std::string(" .. \"") + (i == 0 ? " " : ", ") + "\" .. getString(" + luaText(keys[i]) + ")";
  return text;
}

// Builds one Lua function per level, whose text is an expression of getString calls; the names are
// therefore looked up when the tip runs, not when the script is generated.
void writeTips(Content &content, const std::vector<LevelPlan> &plans, const LevelHunters &casts) {
  std::string lua = "-- Tips shown before a level starts; each level's file names its function.\n\n";
  content.addString("tiptitle_general", "Tip");
  content.addString("tipmeals", "Start with what lies by you:");
  content.addString("tiphunters", "While they are bigger than you, these hunt you down:");
  content.addString("tiphunters_end", "Keep moving, and outgrow them.");
  content.addString("tipeaters", "These swallow a smaller goo whole, so keep clear of them until you are bigger:");
  content.addString("tipgoal", "Grow big enough to fill the bar and the level is yours.");
  for (const LevelPlan &plan : plans) {
    // A plan whose file name differs from its id gets neither a tip function nor a welcome string
    // of its own.
    if (!levelHasTip(plan.id) || plan.fileName != plan.id)
      continue;
    const EraWords &words = wordsFor(plan.era);
    const std::string textKey = "tiptext_" + plan.id;
    content.addString(textKey, std::string("Welcome to ") + words.place + ".");
    lua += "function " + tipFunctionName(plan.id) + "()\n";
    lua += "  setTipTitle(getString(\"tiptitle_general\"))\n";
    // What the level holds, by the names in the string table.
    std::string text = "getString(" + luaText(textKey) + ")";
    // Declared before the reference below so that it outlives it. A level missing from the casts
    // then gets just the welcome and the goal.
    const LevelCast none;
    auto found = casts.find(plan.id);
    const LevelCast &cast = found != casts.end() ? found->second : none;
    // This list and the two after it are skipped when empty, so no lead-in sentence is left
    // without names behind it.
    if (!cast.firstMeals.empty())
      text += " .. \" \" .. getString(\"tipmeals\")" + namesList(cast.firstMeals) + " .. \".\"";
    if (!cast.hunters.empty())
      text += " .. \" \" .. getString(\"tiphunters\")" + namesList(cast.hunters) +
              " .. \". \" .. getString(\"tiphunters_end\")";
    if (!cast.eaters.empty())
      text += " .. \" \" .. getString(\"tipeaters\")" + namesList(cast.eaters) + " .. \".\"";
    text += " .. \" \" .. getString(\"tipgoal\")";
    lua += "  setTipText(" + text + ")\n";
    lua += "  activateTipWindow()\nend\n\n";
  }
  content.writeFile("scripts/tips.lua", lua);
}

// --- music --------------------------------------------------------------------------

// Each era's own track: its instruments and tunes are the era's, and it
// runs over four minutes in movements, so a level repeats none of it for
// minutes.
const char *eraSong(Era era) {
  switch (era) {
  case Era::Lab:
    return "sparky";
  case Era::Dino:
    return "muito";
  case Era::Egypt:
    return "2oclock";
  case Era::Rome:
    return "boulangerie";
  case Era::Japan:
    return "meditation";
  case Era::Future:
    return "redcat";
  }
  // A value outside the enum shares the laboratory's track.
  return "sparky";
}

// The default function allows every song in the table, while a level's own function allows just
// its era's.
void writeMusic(Content &content, const std::vector<LevelPlan> &plans) {
  std::string lua = "-- The music each level may play; its file names its function.\n\n";
  lua += "function levelmusic_default()\n";
  for (const char *song : kSongs)
    lua += std::string("  addAllowedSong(\"") + song + "\")\n";
  lua += "end\n\n";
  for (const LevelPlan &plan : plans) {
    if (plan.fileName != plan.id)
      continue; // a casual stand-in plays its level's music
    lua += "function " + musicFunctionName(plan.id) + "()\n";
    lua += std::string("  addAllowedSong(\"") + eraSong(plan.era) + "\")\n";
    lua += "end\n\n";
  }
  content.writeFile("scripts/levelmusic.lua", lua);
}

// --- comics -------------------------------------------------------------------------

const int kComicW = 1024, kComicH = 768;
// Captions and blocks are placed on an 800 x 600 layout; the game scales
// them by 1.28 onto the 1024 x 768 page.
const double kLayoutScale = 1.28;

struct ComicSpec {
  const char *function;
  // Names the page pictures and, with page and panel numbers added, the caption keys, so two
  // comics must not share it.
  const char *pagePrefix;
  bool ending;
  // A page has room for four captions in its two by two grid; a fifth would start at y = 20 + 2 *
  // 374 = 768, the page's lower edge.
  std::vector<std::vector<const char *>> captions; // per page, per panel
};

void writeComics(Content &content) {
  const ComicSpec comics[] = {
      {kComicStartFunction, "comic_intro", false,
       {{"A quiet night in the laboratory.", "A drop of grey goo wakes up.",
         "It is small. It is hungry.", "Everything smaller looks like dinner."},
        {"A crumb. Then a fly. Then a flask.", "The goo grows with every meal.",
         "The scientists have not noticed yet.", "Eat what is smaller than you, and grow!"}}},
      {kComicEndFunction, "comic_ending", true,
       {{"The goo has eaten its way through time.", "Planets, stars and galaxies are gone.",
         "At last there is nothing left to eat.", "The goo is full."},
        {"It settles down for a long rest.", "Far away, a new world begins.",
         "Something small wakes up in it.", "The end."}}},
  };
  std::string lua = "-- The comics before the first level and after the last.\n\n";
  const int cols = 2, gap = 20;
  // Three gaps per direction, one at each edge and one between the panels: pw = (1024 - 60) / 2 =
  // 482 and ph = (768 - 60) / 2 = 354.
  const int pw = (kComicW - gap * 3) / cols, ph = (kComicH - gap * 3) / 2;
  for (const ComicSpec &comic : comics) {
    lua += std::string("function ") + comic.function + "()\n";
    for (size_t page = 0; page < comic.captions.size(); ++page) {
      // Names count pages from 1 while comicPage counts from 0, so the intro's page 0 is stored as
      // comic_intro1, in halves comic_intro1a and comic_intro1b.
      const std::string name = std::string(comic.pagePrefix) + std::to_string(page + 1);
      writeChunkedHalves(content, name, comicPage(int(page), comic.ending, kComicW, kComicH));
      const std::string var = "page" + std::to_string(page + 1);
      lua += "  local " + var + " = createComic(\"" + name + "\")\n";
      for (size_t n = 0; n < comic.captions[page].size(); ++n) {
        const std::string key = name + "_" + std::to_string(n + 1);
        content.addString(key, comic.captions[page][n]);
        // Panels fill row by row: caption n = 3 falls in column 1 of row 1, at x = 20 + 502 = 522
        // and y = 20 + 374 = 394.
        const int x = gap + int(n % cols) * (pw + gap), y = gap + int(n / cols) * (ph + gap);
        // Adding 0.5 before the cut rounds to the nearest unit, which holds for the positive
        // values used here.
        auto layout = [](int v) { return int(v / kLayoutScale + 0.5); };
        // The caption box is inset 16 pixels from the panel's sides and spans 12 to 64 below its
        // top. For the first panel, 36, 32, 486 and 84 become 28, 25, 380 and 66.
        const int l = layout(x + 16), t = layout(y + 12), r = layout(x + pw - 16), b = layout(y + 64);
        // Block and text take the same rectangle, so a change to one must be made to the other;
        // the block is added first to lie behind its caption.
        lua += "  addWhiteBlock(" + var + ", " + std::to_string(l) + ", " + std::to_string(t) + ", " +
               std::to_string(r) + ", " + std::to_string(b) + ")\n";
        lua += "  addText(" + var + ", getString(\"" + key + "\"), " + std::to_string(l) + ", " +
               std::to_string(t) + ", " + std::to_string(r) + ", " + std::to_string(b) + ")\n";
      }
    }
    lua += "end\n\n";
  }
  content.writeFile("scripts/comics.lua", lua);
}

} // namespace

// The casts must be complete before this call, since the tips are built from them at once.
void writeLevelScripts(Content &content, const LevelHunters &hunters) {
  const std::vector<LevelPlan> plans = levelPlans();
  writeTips(content, plans, hunters);
  writeMusic(content, plans);
  writeComics(content);
}

} // namespace contentgen
