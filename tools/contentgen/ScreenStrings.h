#pragma once
// The English texts the front end and the in-game screens read: menus,
// dialogs, settings, the pause, failure and victory windows, the level
// select and its level names, the size units and the credits. Added last
// and only where no other module has given the key a text already, so a
// screen's own module keeps the final word on its wording.
#include <string>

namespace contentgen {

class Content;

void addScreenStrings(Content &content);

// The name a player sees for a level of the level table, with "%1%" where
// the deadly word goes; empty for an id the game does not know.
std::string levelDisplayName(const std::string &id);

} // namespace contentgen
