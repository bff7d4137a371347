#pragma once
// The English texts the front end and the in-game screens read: menus,
// dialogs, settings, the pause, failure and victory windows, the level
// select and its level names, the size units and the credits. Added last
// and only where no other module has given the key a text already, so a
// screen's own module keeps the final word on its wording.
namespace contentgen {

class Content;

void addScreenStrings(Content &content);

} // namespace contentgen
