/*
 * Exposes comic building to Lua as global functions that act on one shared target set. A script
 * first creates a comic and gets back its queue index, then passes that index as the first
 * argument of the other calls to fill the page. The page and queue limits are checked by Comic and
 * ComicSet, and a refusal is turned into a stopped script here. Each function returns the number
 * of Lua results it pushed, which is one for the creating functions and zero for the rest.
 */
#include "screens/comics/ComicScriptFunctions.h"

#include <memory>
#include <string>

#include <lua.hpp>

#include "gui/util/ScriptArguments.h"
#include "screens/comics/ComicSet.h"
#include "services/script/ScriptArguments.h"
#include "services/script/ScriptManager.h"

namespace {

// Not owned: whoever sets it must clear or replace it before deleting the set.
ComicSet *g_target = nullptr;

// The comic the first argument addresses, or null.
Comic *comicArgument(lua_State *L) {
  // getComic treats a negative index as 0, so -3 addresses the first comic. An index past the end
  // gives null, and the calling function then changes nothing.
  return g_target ? g_target->getComic(scriptIndexArgument(L, 1)) : nullptr;
}

int create(lua_State *L, bool chunked) {
  if (!g_target) {
    lua_pushinteger(L, -1);
    return 1;
  }
  const std::string name = scriptTextArgument(L, 1);
  // Checked before loading, so a full queue costs no picture.
  if (!g_target->hasRoom()) {
    ScriptManager::stopCall(L, "a level queues at most " + std::to_string(ComicSet::kMaxComics) +
                                   " comics");
    // The function promises Lua one result, so a value is pushed here as well. With 16 comics
    // queued it is 16, one past the last index, which addresses no comic.
    lua_pushinteger(L, g_target->getCount());
    return 1;
  }
  // The set takes ownership only after the load call, so the queue does not hold a comic whose
  // loading has yet to start.
  auto comic = std::make_unique<Comic>();
  if (chunked)
    comic->loadChunked(name);
  else
    comic->loadSingleImage(name);
  lua_pushinteger(L, g_target->addComic(std::move(comic)));
  return 1;
}

int createComic(lua_State *L) { return create(L, true); }
int createComicNonChunked(lua_State *L) { return create(L, false); }

// A full page stops the script: what it adds past that would never show.
void refuseOnFullPage(lua_State *L, bool added, int most, const char *what) {
  // The limit passed in serves the message only; the add call has already decided whether the item
  // fitted.
  if (!added)
    ScriptManager::stopCall(L, "a comic page holds at most " + std::to_string(most) + " " + what);
}

// Arguments 2 to 6 are the text, left, top, right and bottom. They are read only when the first
// argument finds a comic.
int addText(lua_State *L) {
  if (Comic *comic = comicArgument(L))
    refuseOnFullPage(L,
                     comic->addText(scriptTextArgument(L, 2), scriptIndexArgument(L, 3),
                                    scriptIndexArgument(L, 4), scriptIndexArgument(L, 5),
                                    scriptIndexArgument(L, 6)),
                     Comic::kMostTexts, "texts");
  return 0;
}

int addWhiteBlock(lua_State *L) {
  if (Comic *comic = comicArgument(L))
    refuseOnFullPage(L,
                     comic->addWhiteBlock(scriptIndexArgument(L, 2), scriptIndexArgument(L, 3),
                                          scriptIndexArgument(L, 4), scriptIndexArgument(L, 5)),
                     Comic::kMostWhiteBlocks, "white blocks");
  return 0;
}

// Takes the index, the text, the four edges and then the bubble's point, which is measured from
// the picture's corner like the edges.
int addMouseOver(lua_State *L) {
  if (Comic *comic = comicArgument(L)) {
    ComicMouseOver region;
    region.text = scriptTextArgument(L, 2);
    region.left = scriptIndexArgument(L, 3);
    region.top = scriptIndexArgument(L, 4);
    region.right = scriptIndexArgument(L, 5);
    region.bottom = scriptIndexArgument(L, 6);
    region.bubbleX = scriptIndexArgument(L, 7);
    region.bubbleY = scriptIndexArgument(L, 8);
    refuseOnFullPage(L, comic->addMouseOver(region), Comic::kMostMouseOvers, "mouse-overs");
  }
  return 0;
}

// Accepted for the scripts' sake; there is no scrolling comic viewer.
int addSnapPoint(lua_State *L) {
  // The values are dropped, but reading them still puts them through the usual argument helpers.
  scriptIndexArgument(L, 1);
  scriptNumberArgument(L, 2);
  scriptNumberArgument(L, 3);
  return 0;
}

int setNumScrollPanels(lua_State *L) {
  if (Comic *comic = comicArgument(L)) {
    // Casting NaN or a double outside int's range is undefined in C++, so both are replaced first.
    // NaN, the one value unequal to itself, becomes 0, 1e12 becomes 2147483647, and -2.7 passes
    // through and is cut to -2.
    const double count = scriptNumberArgument(L, 2);
    // Truncated towards zero, kept inside int.
    const double limited = count != count          ? 0.0
                           : count > 2147483647.0  ? 2147483647.0
                           : count < -2147483648.0 ? -2147483648.0
                                                   : count;
    comic->setNumScrollPanels(static_cast<int>(limited));
  }
  return 0;
}

int alternateComicButtonPos(lua_State *L) {
  if (Comic *comic = comicArgument(L))
    comic->setAlternateButtonPosition();
  return 0;
}

} // namespace

namespace ComicScriptFunctions {

void setTarget(ComicSet *set) { g_target = set; }

ComicSet *getTarget() { return g_target; }

// Registers plain Lua globals, so a global that already has one of these names in this state is
// replaced.
void registerAll(lua_State *L) {
  if (!L)
    return;
  lua_register(L, "createComic", &createComic);
  lua_register(L, "createComicNonChunked", &createComicNonChunked);
  lua_register(L, "addText", &addText);
  lua_register(L, "addWhiteBlock", &addWhiteBlock);
  lua_register(L, "addMouseOver", &addMouseOver);
  lua_register(L, "addSnapPoint", &addSnapPoint);
  lua_register(L, "setNumScrollPanels", &setNumScrollPanels);
  lua_register(L, "alternateComicButtonPos", &alternateComicButtonPos);
}

} // namespace ComicScriptFunctions
