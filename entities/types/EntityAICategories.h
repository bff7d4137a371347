#pragma once
// The table of entity type names. A name's position is the type id that
// entities carry and that interaction and controller rules compare, so a
// rule check during play is one integer comparison. Names are appended
// while the catalogue is built and never removed or reordered.
#include <string>
#include <vector>

class EntityAICategories {
public:
  // Created empty on first use.
  static EntityAICategories *getInstance();
  static void deleteInstance();

  // Appends the name, even when it is there already, and returns its id:
  // the number of names held before the call.
  int add(const std::string &name);
  // Index of the first entry equal to the name, or -1.
  int find(const std::string &name) const;
  int getCount() const { return static_cast<int>(names.size()); }

private:
  std::vector<std::string> names;
};
