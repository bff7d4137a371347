/*
 * Maps part names to a colour and to two special groups, using fixed tables compiled into the
 * program. Colours are found by prefix, so one row can serve a whole family of parts, while the
 * special checks need the full name. Lookups are case-sensitive, change nothing and have no order
 * of calls to respect.
 */
#include "screens/game/PartNameTables.h"

#include <cstring>

namespace {

// The key is the beginning of a part name, and the colour is six hex digits as text, turned into a
// Colour only when its row is chosen.
struct ColourRow {
  const char *key;
  const char *colour;
};

// The first key that begins a part name wins, so the order matters: "dino1"
// also colours "dino10", and "future1" every future1 part without a row.
const ColourRow kColours[] = {
    {"ant_explode", "554321"}, {"bone", "899434"}, {"dino1", "554321"}, {"dino2", "554321"},
    {"dino3", "554321"}, {"dino4", "554321"}, {"dino5", "899434"}, {"dino6", "899434"},
    {"dino7", "899434"}, {"dino8", "899434"}, {"dino9", "899434"}, {"grass10", "464544"},
    {"dinoegg1a", "899434"}, {"dinoegg1b", "899434"}, {"dinoegg1c", "899434"},
    {"dinoegg2a", "899434"}, {"dinogoo1a", "899434"}, {"dinotrex1a", "899434"},
    {"dinotwoflush", "899434"}, {"dinowater1a", "454e80"}, {"dinowater1b", "c0b391"},
    {"dinowater1c", "c0b391"}, {"dinowater1d", "c0b391"}, {"egypt1a", "403417"},
    {"egypt1b", "96907f"}, {"egypt1c", "96907f"}, {"egypt1d", "96907f"}, {"egypt1e", "96907f"},
    {"egypt1f", "96907f"}, {"egypt1g", "96907f"}, {"egyptcat", "96907f"}, {"egyptcow", "96907f"},
    {"egyptgoo", "96907f"}, {"egypthippo", "96907f"}, {"egypthorse1a", "96907f"},
    {"egypthorse1b", "96907f"}, {"egyptmummy", "96907f"}, {"egyptpush", "96907f"},
    {"egyptratcat", "96907f"}, {"egyptsnake", "96907f"}, {"egypttable", "96907f"},
    {"egypttwopath", "96907f"}, {"future1a", "485184"}, {"future1b", "5b6b96"},
    {"future1c", "6c82a1"}, {"future1d", "7791a6"}, {"future1e", "91b5bf"}, {"future1f", "a3cccc"},
    {"future1g", "c1d2d7"}, {"future1h", "c1d2d7"}, {"future1i", "c1d2d7"}, {"future1j", "c1d2d7"},
    {"future1k", "c1d2d7"}, {"future1l", "c1d2d7"}, {"future1m", "c1d2d7"},
    {"future1zl", "888c61"}, {"future1zm", "ffffff"}, {"future1zn", "ffffff"},
    {"future1zo", "ffffff"}, {"future1", "000000"}, {"futurebrain", "c1d2d7"},
    {"futurecatrapid", "c1d2d7"}, {"futurecatrat", "c1d2d7"}, {"futuregoo", "c1d2d7"},
    {"futurehover", "c1d2d7"}, {"futurelaser", "c1d2d7"}, {"futureshuttle", "000000"},
    {"futuretank", "c1d2d7"}, {"futurevacuum", "c1d2d7"}, {"japan1a", "c0b391"},
    {"japan1b", "c0b391"}, {"japan1c", "c0b391"}, {"japan1d", "c0b391"}, {"japan1e", "c0b391"},
    {"japan1f", "c0b391"}, {"japan1g", "c0b391"}, {"japanblossom1", "c0b391"},
    {"japanmonster", "c0b391"}, {"japanmouse", "c0b391"}, {"japanninja", "c0b391"},
    {"japanstatue1a", "c0b391"}, {"japanstatue1b", "c0b391"}, {"japansword", "c0b391"},
    {"japantea", "c0b391"}, {"lab1a", "dee1e6"}, {"lab1b", "dee1e6"}, {"lab1c", "c1d2d7"},
    {"lab2a", "dee1e6"}, {"lab3a", "dee1e6"}, {"lab4a", "dee1e6"}, {"labcalliper", "dee1e6"},
    {"labcandy", "dee1e6"}, {"labcatcompete", "dee1e6"}, {"labcats1", "dee1e6"},
    {"labchalk", "dee1e6"}, {"labpaper", "dee1e6"}, {"labreplicant", "dee1e6"},
    {"rome1a", "60605a"}, {"rome1b", "60605a"}, {"rome1c", "60605a"}, {"rome1d", "60605a"},
    {"rome1e", "60605a"}, {"rome1f", "60605a"}, {"rome1g", "60605a"}, {"rome1h", "60605a"},
    {"romebal", "60605a"}, {"romeglad", "60605a"}, {"romelionfish", "60605a"},
    {"romemosaik", "60605a"}, {"romerat", "60605a"}, {"rometoga", "60605a"}, {"worm1", "554321"},
};

// These are complete names, so a new variant of a listed part must be added itself.
const char *const kSpecialList[] = {"dino10",       "romeglad1b", "romegladcas1b", "future1l",
                                    "romemosaik1a", "egypt1d",    "egypt1e"};

} // namespace

// Scans from the top and stops at the first match. "future1zk" fits none of the longer future1
// keys and ends at "future1", giving 000000, while "future1zl" meets its own row earlier. A longer
// key placed after its shorter prefix would never be reached.
Colour PartNameTables::levelNameToColour(const std::string &partName) const {
  // A name shorter than the key cannot match, since compare then sees unequal lengths: "dino" does
  // not fit "dino1".
  for (const ColourRow &row : kColours)
    if (partName.compare(0, std::strlen(row.key), row.key) == 0)
      return Colour(row.colour);
  // Names without a row, the empty name included, get an opaque mid grey.
  return Colour(0.5f, 0.5f, 0.5f, 1.0f);
}

// Here "egypt1d" matches but "egypt1d2" does not, unlike in the colour lookup.
bool PartNameTables::levelInSpecialList(const std::string &partName) const {
  for (const char *name : kSpecialList)
    if (partName == name)
      return true;
  return false;
}

// The one name accepted here is also in kSpecialList, so levelInSpecialList is true for it as
// well. Keep the two in step when renaming that part.
bool PartNameTables::levelIsSpecialSingle(const std::string &partName) const { return partName == "dino10"; }
