/*
 * Fills the content with fallback English texts held in constant tables. One pass walks the tables
 * in turn, builds the keys that follow a pattern from a stem or a running number, and adds a text
 * only where its key is still free. Level names take another path: the pass goes through the level
 * plans and asks the name lookup for each id, so the plans decide which names are written. Because
 * the first text for a key wins, this has to run after the modules whose wording should stand.
 */
#include "tools/contentgen/ScreenStrings.h"

#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelSet.h"

#include <cctype>
#include <string>
#include <utility>

namespace contentgen {

namespace {

// The first text given to a key stays. That holds within this file too: if two tables, or two rows
// of one, share a key, the earlier one is kept and the later one is dropped without a message. A
// changed text that does not show up may therefore mean that the key was already taken.
void addIfAbsent(Content &content, const std::string &key, const std::string &english) {
  if (!content.hasString(key))
    content.addString(key, english);
}

// Key first, then text. "%1%" and "%2%" mark places to be filled in later, so a reworded text must
// keep the same marks. The blank at the end of "Deadly " matters: level names are stored as "%1%"
// directly followed by the name, so this word has to bring its own space, and an empty word leaves
// no gap in front of the name.
const std::pair<const char *, const char *> kScreenTexts[] = {
    // Main menu, mode select and start-up.
    {"mainmenu", "Main menu"},
    {"mainmenutip", "Back to the main menu"},
    {"twoplayer", "Two players"},
    {"twoplayertip", "Two players on one screen"},
    {"options", "Options"},
    {"optionstip", "Display, sound and controls"},
    {"exittip", "Quit the game"},
    {"confirmexit", "Do you really want to quit?"},
    {"startgameloading", "Loading..."},
    {"ingameloading", "Loading..."},
    {"profilewelcome", "Welcome, %1%!"},
    {"copyrightnotice", "Placeholder pictures and sounds made for this build"},
    {"url", "Visit the studio's site"},
    {"player1name", "Player"},
    // Options and its windows.
    {"previousscreen", "Back to the previous screen"},
    {"returntooptions", "Back to the options"},
    {"backoptions", "Back"},
    {"displaybutton", "Display"},
    {"displaybuttontip", "Screen size, detail and split screen"},
    {"soundbutton", "Sound"},
    {"soundbuttontip", "Music and sound effect volumes"},
    {"controlsbutton", "Controls"},
    {"controlsbuttontip", "Mouse and controller settings"},
    {"gallery", "Gallery"},
    {"gallerytip", "Everything you have eaten so far"},
    {"displaywindowtitle", "Display"},
    {"32bitcolour", "32-bit colour"},
    {"highdetail", "High detail"},
    {"highdetailtip", "More detail in the levels; turn off on slow machines"},
    {"customcursor", "Custom cursor"},
    {"customcursortip", "Use the game's own mouse pointer"},
    {"fullscreen", "Full screen"},
    {"splitscreen", "Split screen"},
    {"splitscreentip", "Each player gets a view of their own"},
    {"horizontalsplit", "Split top and bottom"},
    {"horizontalsplittip", "Stack the two views instead of placing them side by side"},
    {"displayrestartmessage", "Display changes take effect the next time the game starts."},
    {"restartleveldisplaychange",
     "Split screen changes take effect when the next level starts. Detail changes show as soon as you "
     "are playing again."},
    {"soundwindowtitle", "Sound"},
    {"soundeffectvolume", "Sound effects"},
    {"musicvolume", "Music"},
    {"quietlabel", "Quiet"},
    {"loudlabel", "Loud"},
    {"controlswindowtitle", "Controls"},
    {"mousesensitivity", "Mouse sensitivity"},
    {"sensitivitylow", "Low"},
    {"sensitivityhigh", "High"},
    {"clicktogocheckbox", "Press and hold to move"},
    {"clicktogocheckboxtip", "The goo moves only while a mouse button is held down"},
    // Players.
    {"changeplayertitle", "Change player"},
    {"editname", "Edit name"},
    {"editnametip", "Change the name of the chosen player"},
    {"deleteplayer", "Delete player"},
    {"deleteplayertip", "Delete the chosen player and all their results"},
    {"newplayer", "New player"},
    {"newplayertip", "Add a new player"},
    {"enternamelabel", "Enter your name:"},
    {"namealreadyexists", "That name is taken."},
    {"cancel", "Cancel"},
    {"deleteplayerlabel", "Do you really want to delete %1% and all their results?"},
    {"deleteplayeryestip", "Delete %1%"},
    {"deleteplayernotip", "Keep this player"},
    // Dialogs.
    {"nottablettablet", "I play with a tablet pen"},
    {"nottabletmouse", "I play with a mouse"},
    {"nottabletclicktogo", "Do you play with a tablet pen or with a mouse?"},
    {"usingtabletswitch", "Are you playing with a tablet pen? Switch to tablet controls?"},
    // Gallery and credits.
    {"gallerytitle", "Gallery"},
    {"galleryemptytitle", "Nothing eaten yet"},
    {"gallerynumeaten", "Eaten: %1%"},
    {"gallerypagenumber", "Page %1% of %2%"},
    {"galleryunknownitem", "Not eaten yet"},
    {"galleryback", "Back"},
    {"gallerybacktip", "Back to the options"},
    {"credits", "Credits"},
    {"skipcredits", "Skip"},
    // Level select, play panel and loading.
    {"levelselectbackbutton", "Back"},
    {"levelselectbackbuttontip", "Back to the main menu"},
    {"bonuslevelsbutton", "Bonus levels"},
    {"bonuslevelstitle", "Bonus levels"},
    {"deadlyname", "Deadly "},
    {"playlevelwindowplaybutton", "Play"},
    {"levelselecttimeleft", "Best time:"},
    {"levelselectgoldtime", "Gold:"},
    {"levelselectsilvertime", "Silver:"},
    {"levelselectbronzetime", "Bronze:"},
    // In the game.
    {"gamepausedtitle", "Paused"},
    {"resume", "Resume"},
    {"resumetip", "Back to the level"},
    {"restart", "Restart"},
    {"restarttip", "Start the level again"},
    {"pauselevelselect", "Level select"},
    {"pauselevelselecttip", "Leave the level and choose another"},
    {"tip", "Tip"},
    {"continue", "Continue"},
    {"tipcontinuetip", "Close the tip and play"},
    {"failurewindowtitle", "Eaten!"},
    {"failureeaten", "You were eaten."},
    {"failureeaten2", "A goo was eaten."},
    {"failuretimeout", "Time is up."},
    {"failurenothingsmaller", "There is nothing smaller left to eat."},
    {"retry", "Try again"},
    {"retrytip", "Play the level again"},
    {"retrylevelselect", "Level select"},
    {"retrylevelselecttip", "Choose another level"},
    {"victorywindowtitle", "Level complete!"},
    {"victorycontinuetip", "On to the next level"},
    {"timetaken", "Time taken:"},
    {"totaleaten", "Total eaten:"},
};

// The size units, singular stems with their short and full texts.
const char *const kUnits[][3] = {
    {"picometers", "pm", "picometres"},      {"nanometers", "nm", "nanometres"},
    {"micrometers", "\xC2\xB5m", "micrometres"}, {"millimeters", "mm", "millimetres"},
    {"centimeters", "cm", "centimetres"},    {"meters", "m", "metres"},
    {"kilometers", "km", "kilometres"},      {"megameters", "Mm", "megametres"},
    {"gigameters", "Gm", "gigametres"},      {"astronomicalunit", "AU", "astronomical units"},
    {"kiloastronomicalunit", "kAU", "thousand astronomical units"},
    {"parsec", "pc", "parsecs"},             {"kiloparsec", "kpc", "kiloparsecs"},
    {"megaparsec", "Mpc", "megaparsecs"},    {"gigaparsec", "Gpc", "gigaparsecs"},
    {"teraparsec", "Tpc", "teraparsecs"},    {"petaparsec", "Ppc", "petaparsecs"},
    {"exaparsec", "Epc", "exaparsecs"}};

// Fifty-four lines: headings, then who did what; blank lines part them. A
// blank line is a no-break space, as the table keeps no empty text.
const char kBlank[] = "\xC2\xA0";
// The place in the list is the key's number: "credits1" is the thanks, "credits2" a blank line and
// "credits54" the end. The size is written out and must agree with the loop in addScreenStrings.
// One entry too many does not compile, but one too few compiles and leaves a null pointer at the
// end, which must not be made into a string. When a line is added or removed, change the size and
// the loop together, or make up the count with kBlank.
const char *const kCredits[54] = {
    "Thank you for playing!", kBlank, "A game by the studio", kBlank,
    "Design", "The studio team", kBlank,
    "Programming", "Engine and tools", "Game and screens", "Levels and scripts", kBlank,
    "Pictures", "Noto Color Emoji, SIL Open Font License 1.1", "and our own generator", kBlank,
    "Sound", "Placeholder sounds synthesised by our own generator",
    "Music", "Six placeholder tracks", kBlank,
    "Levels", "Seventy-five levels across six eras", kBlank,
    "Testing", "Everyone at the studio", "Our friends and families", kBlank,
    "Libraries", "SDL2 and SDL2_mixer", "Box2D", "Lua", "FreeType", "libpng and zlib", "TinyXML", kBlank,
    "Special thanks", "Everyone who played the early builds", kBlank, kBlank,
    "No goo was harmed", "in the making of this game.", kBlank, kBlank, kBlank,
    "The laboratory", "The dinosaurs", "Old Egypt", "Rome", "Old Japan", "The future", kBlank,
    "See you next time", "The end"};


// The laboratory cats' names: a title and a name, drawn at random.
const char *const kCatTitles[6] = {"Doctor", "Professor", "Sir", "Lady", "Captain", "Little"};
// Names are numbered by place as well, from "catname1" for Whiskers to "catname24" for Mochi, so a
// name put in the middle shifts the keys of those after it. With six titles there are 6 * 24 = 144
// pairs. The size and the loop that reads the list must change together here too.
const char *const kCatNames[24] = {
    "Whiskers", "Mittens", "Pepper", "Biscuit", "Noodle", "Pickle", "Marble", "Socks",
    "Tofu", "Waffles", "Muffin", "Ginger", "Smudge", "Button", "Crumble", "Pixel",
    "Sprout", "Nugget", "Pudding", "Bean", "Tinker", "Dumpling", "Fidget", "Mochi"};

// Every level a name of its own: the ids only say where a level sits in
// the table, and "Lab 2" for the very first level reads like a mistake.
const std::pair<const char *, const char *> kLevelNames[] = {
    {"lab2", "First Taste"},
    {"lab3", "Spilt Samples"},
    {"lab4", "The Long Bench"},
    {"lab1", "Breakout"},
    {"labcalliper1", "Measure Twice"},
    {"labcandy1", "Sweet Tooth"},
    {"labcatcompete1", "Cat Race"},
    {"labcats1", "The Cat Room"},
    {"labchalk1", "Chalk Dust"},
    {"labpaper1", "Paperwork"},
    {"labreplicant1", "Copy and Paste"},
    {"dinopart1", "Fern Forest"},
    {"dinopart2", "Raptor Ridge"},
    {"dinopart3", "The Tar Pits"},
    {"dinowater1", "The Swamp"},
    {"dinoegg1", "The Nest"},
    {"dinoegg2", "Egg Hunt"},
    {"dinotrex1", "Tyrant King"},
    {"dinofull", "Age of Giants"},
    {"dinogoo1", "Primal Ooze"},
    {"dinotwoflush1", "Flash Flood"},
    {"bone1", "The Dig"},
    {"bone2", "Fossil Field"},
    {"worm1", "Wriggle Room"},
    {"ant_explode1", "Antics"},
    {"egyptpart1", "The River Bank"},
    {"egyptpart2", "Nile Village"},
    {"egyptsnake1", "The Snake Pit"},
    {"egyptmummy1", "The Tomb"},
    {"egyptcat1", "Sacred Cats"},
    {"egyptcow1", "Cattle Market"},
    {"egypthorse1", "The Stables"},
    {"egypthippo1", "Hippo Pool"},
    {"egyptratcat1", "Cat and Mouse"},
    {"egyptfull", "The Pharaohs"},
    {"egyptgoo1", "Sands of Goo"},
    {"egypttwopath1", "Two Roads"},
    {"egyptpush1", "Heavy Lifting"},
    {"egyptpush2", "Brick by Brick"},
    {"egypttable1", "Royal Banquet"},
    {"romepart1", "The Forum"},
    {"romepart2", "Seven Hills"},
    {"romerat1", "The Sewers"},
    {"rometoga1", "Toga Party"},
    {"romeglad1", "The Arena"},
    {"romelionfish1", "Lions and Fish"},
    {"romebal1", "Siege Engines"},
    {"romefull", "The Empire"},
    {"romemosaik1", "Mosaic Floor"},
    {"japanpart1", "Rice Fields"},
    {"japanpart2", "High Shrine"},
    {"japanmouse1", "Mouse House"},
    {"japanninja1", "Shadows"},
    {"japanstatue1", "Stone Guards"},
    {"japanblossom1", "Cherry Blossom"},
    {"japanfull", "Rising Sun"},
    {"japanmonster1", "Monster Attack"},
    {"japansword1", "Sword Smith"},
    {"japantea1", "The Tea House"},
    {"futurepart1", "Neon Streets"},
    {"futurepart2", "The Skyway"},
    {"futurepart3", "Orbit"},
    {"futurepart4", "Deep Space"},
    {"futurecatrat1", "Robot Pets"},
    {"futurecatrapid1", "Rapid Reflexes"},
    {"futurecatrapiddead1", "No Second Try"},
    {"futuretank1", "Tank Trouble"},
    {"futuretank2", "Tank Column"},
    {"futureshuttlelaser1", "Laser Show"},
    {"futurefull", "End of Time"},
    {"futurebrain1", "Mind Games"},
    {"futurehoverboard1", "Hover Heaven"},
    {"futuregoo1", "Goo Versus Goo"},
    {"futurelaser1", "Beam Me Up"},
    {"futurevacuum1", "Clean Sweep"},
};

} // namespace

// The order of the loops matters only where two of them would make the same key, in which case the
// earlier loop wins. The keys made here stay apart by their endings: "credits" is the button's
// text, while the credit lines are "credits1" and up.
void addScreenStrings(Content &content) {
  for (const auto &text : kScreenTexts)
    addIfAbsent(content, text.first, text.second);
  // Two keys for each unit: the stem "meters" gives "meters_abr" with "m" and "meters_full" with
  // "metres". The stem is part of the key and keeps its spelling even where the shown text is
  // spelt differently.
  for (const auto &unit : kUnits) {
    addIfAbsent(content, std::string(unit[0]) + "_abr", unit[1]);
    addIfAbsent(content, std::string(unit[0]) + "_full", unit[2]);
  }
  // Keys count from 1 while the array counts from 0, hence the i + 1; the same goes for the two
  // loops below. The bound is a plain number, so it does not follow the array if that grows.
  for (int i = 0; i < 54; ++i)
    addIfAbsent(content, "credits" + std::to_string(i + 1), kCredits[i]);
  for (int i = 0; i < 6; ++i)
    addIfAbsent(content, "cattitle" + std::to_string(i + 1), kCatTitles[i]);
  // The mark stands where the title goes, so "%1% Whiskers" with "Doctor" reads "Doctor Whiskers".
  // The space is part of this text because the titles have none at their end, the reverse of the
  // way level names and "Deadly " share theirs. The std::string is needed because two character
  // pointers cannot be added.
  for (int i = 0; i < 24; ++i)
    addIfAbsent(content, "catname" + std::to_string(i + 1), std::string("%1% ") + kCatNames[i]);
  // Goes by the plans and not by kLevelNames: a name whose id has no plan is never written. A plan
  // with the id "lab2" gets the key "lab2_level" and the text "%1%First Taste".
  for (const LevelPlan &plan : levelPlans()) {
    const std::string name = levelDisplayName(plan.id);
    // A plan without a name in the table is passed over quietly, and no key is added for it here.
    // A new level therefore needs a row in kLevelNames as well, or its name must come from another
    // module.
    if (!name.empty())
      addIfAbsent(content, plan.id + "_level", name);
  }
}

// A plain search from the top, quick enough for a table this short. The result is the text with
// its mark still in it, so a caller that shows it directly has to fill in or remove "%1%" first.
std::string levelDisplayName(const std::string &id) {
  for (const auto &level : kLevelNames)
    if (id == level.first)
      return std::string("%1%") + level.second;
  // Empty can only mean an unknown id, since a found name always begins with "%1%".
  // addScreenStrings relies on this to tell the two apart.
  return std::string();
}

} // namespace contentgen
