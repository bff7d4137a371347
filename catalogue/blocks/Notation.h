#pragma once
// Reader of the catalogue's block notation (see CatalogueBlock.h): turns a
// table cell into calls, rules, representations and controllers. A cell it
// cannot read gives what it read so far and an error text.
#include <string>
#include <string_view>
#include <vector>

struct NotationValue {
  enum Kind { Text, Number, Word, Tuple, Names, Rule };
  Kind kind = Word;
  std::string text;               // Text, Word; Number as written
  double number = 0.0;            // Number
  std::vector<double> tuple;      // Tuple: (r, g, b, a)
  std::vector<std::string> names; // Names: prefix + {ends}
  std::vector<std::string> raw;   // Rule: the tokens between the brackets
};

struct NotationCall {
  std::string op;
  std::vector<NotationValue> args;
};

struct NotationRule {
  bool all = false;                 // addInteractionRuleAll
  std::vector<std::string> targets; // one call per target
  std::string condition;
  int result = 0;
  bool flag = false;
};

// A representation or a controller: its kind and its calls.
struct NotationGroup {
  std::string kind;
  std::vector<NotationCall> calls;
};

namespace Notation {
// Calls separated by semicolons. Runs of names and one-name-per-call forms
// are expanded, so each result is one call.
std::vector<NotationCall> parseCalls(std::string_view cell, std::string &error);
std::vector<NotationRule> parseRules(std::string_view cell, std::string &error);
// Groups separated by middle dots: "Kind: calls" or "`Kind`: calls" or a
// bare "`Kind`" or "`imageCell` "name"" (kind imageCell, one call).
std::vector<NotationGroup> parseGroups(std::string_view cell, std::string &error);
// A rule written inside a call's brackets.
bool parseRule(const std::vector<std::string> &raw, NotationRule &rule);
// "-" or blank.
bool isEmpty(std::string_view cell);
// The value of a number as written in a cell.
double numberOf(std::string_view text);
} // namespace Notation
