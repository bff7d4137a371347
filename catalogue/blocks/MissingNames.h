#pragma once
// Names the catalogue uses that the content may lack (image cells,
// animations, sounds, string keys). Each missing name is logged once and
// the build goes on without it. Every check returns the name unchanged.
#include <set>
#include <string>

namespace MissingNames {
const std::string &cell(const std::string &name);
const std::string &animation(const std::string &name);
const std::string &sound(const std::string &name);
const std::string &loop(const std::string &name);
const std::string &text(const std::string &key);
// Every name reported so far, as "kind name".
const std::set<std::string> &reported();
void reset();
} // namespace MissingNames
