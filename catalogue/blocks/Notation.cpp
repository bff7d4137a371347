/*
 * Reading goes in two steps: tokenize cuts a cell into typed tokens that are views into its text,
 * then forEachPart splits the run at top-level separators and each part is turned into values that
 * own their strings. The token list is shared by all reads on a thread and cleared at the start of
 * each, so no span may be kept across two reads. The error text is written only on failure and
 * never cleared here, so a caller that reuses one string finds an earlier message still in it.
 */
#include "catalogue/blocks/Notation.h"

#include "gui/util/NumberUtils.h"

#include <cstdlib>
#include <string_view>
#include <utility>

// Names are compared as string views: lengths first, bytes only when
// they match.
using namespace std::string_view_literals;

namespace {

// Tokens point into the cell being read, which outlives them.
struct Token {
  // The four letters cannot clash with punctuation, since an unquoted letter becomes part of a
  // word or number. A middle dot is stored as '.', which nothing else yields: a plain dot outside
  // quotes is part of a number or an error.
  char type; // o op/name in backticks, s string, n number, w word, or the punctuation itself
  std::string_view text;
};

using Tokens = std::vector<Token>;

// A run of tokens of one cell.
struct Span {
  const Token *first = nullptr;
  const Token *last = nullptr;
  size_t size() const { return static_cast<size_t>(last - first); }
  bool empty() const { return first == last; }
  const Token &operator[](size_t i) const { return first[i]; }
  const Token &front() const { return *first; }
  const Token &back() const { return last[-1]; }
};

Span whole(const Tokens &tokens) { return {tokens.data(), tokens.data() + tokens.size()}; }

// Character classes as the C locale has them, without a call each.
bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(unsigned char c) { return isDigit(c) || isAlpha(c); }
bool isPunctuation(unsigned char c) {
  return c == '(' || c == ')' || c == '{' || c == '}' || c == ',' || c == ';' || c == '+' ||
         c == ':';
}

// The tokens of the cell being read: one list per thread, reused cell
// after cell (nothing read keeps a token).
Tokens &cellTokens() {
  thread_local Tokens tokens;
  tokens.clear();
  return tokens;
}

// The cell is read where it lies (a table's literal, mostly): no copy.
bool tokenize(std::string_view s, Tokens &out, std::string &error) {
  out.reserve(s.size() / 4);
  const std::string_view text(s);
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (isSpace(c)) {
      ++i;
    } else if (c == '`' || c == '"') {
      // The closing quote must match the opening one and there are no escapes, so a string may
      // hold backticks but not a double quote.
      size_t end = s.find(static_cast<char>(c), i + 1);
      if (end == std::string_view::npos) {
        error = "unclosed quote in: " + std::string(s);
        return false;
      }
      out.push_back({c == '`' ? 'o' : 's', text.substr(i + 1, end - i - 1)});
      i = end + 1;
    } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xB7) {
      out.push_back({'.', text.substr(i, 2)});
      i += 2;
    } else if (isDigit(c) || ((c == '-' || c == '.') && i + 1 < s.size() &&
                              isDigit(static_cast<unsigned char>(s[i + 1])))) {
      // A sign or dot starts a number only when a digit follows. Letters and underscores are then
      // taken in too, so 1.5f stays one token and numberOf later reads its leading 1.5.
      size_t j = i + 1;
      while (j < s.size() &&
             (isAlnum(static_cast<unsigned char>(s[j])) || s[j] == '.' || s[j] == '_'))
        ++j;
      out.push_back({'n', text.substr(i, j - i)});
      i = j;
    } else if (isAlpha(c) || c == '_') {
      size_t j = i + 1;
      while (j < s.size() && (isAlnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
        ++j;
      out.push_back({'w', text.substr(i, j - i)});
      i = j;
    } else if (isPunctuation(c)) {
      out.push_back({static_cast<char>(c), text.substr(i, 1)});
      ++i;
    } else {
      error = std::string("unexpected character '") + static_cast<char>(c) + "' in: " + std::string(s);
      return false;
    }
  }
  return true;
}

// Calls f with each part between separators outside brackets and braces;
// none for an empty run.
template <typename F> void forEachPart(Span tokens, char separator, F f) {
  if (tokens.empty())
    return;
  Span part{tokens.first, tokens.first};
  int depth = 0;
  for (const Token *t = tokens.first; t != tokens.last; ++t) {
    if (t->type == '(' || t->type == '{')
      ++depth;
    else if (t->type == ')' || t->type == '}')
      --depth;
    // In ("a"; c, 1, true); (all c, 2) the first semicolon is at depth 1 and stays in its part;
    // the second is at depth 0 and ends it.
    if (depth == 0 && t->type == separator) {
      if (!f(part))
        return;
      part = {t + 1, t + 1};
      continue;
    }
    part.last = t + 1;
  }
  // After a trailing separator this last part is empty, which parseCall accepts but parseRules and
  // parseGroups report as an error.
  f(part);
}

// The value strtod gives for the text's leading number: the locale-free
// reader for finite numbers, strtod itself for the rest (huge ones).
double numberOf(std::string_view text) {
  const std::string number(text);
  double value = 0.0;
  if (parseDoublePrefix(number, &value))
    return value;
  return std::strtod(number.c_str(), nullptr);
}

// Puts the double quotes back around strings, so that parseRule can tell a target named "all" from
// the bare word all.
std::string rawOf(const Token &t) {
  if (t.type != 's')
    return std::string(t.text);
  std::string raw;
  raw.reserve(t.text.size() + 2);
  raw += '"';
  raw += t.text;
  raw += '"';
  return raw;
}

// These tokens carry no value. Both valueCount and parseCall skip them, which keeps the reserved
// size equal to the number of arguments.
bool isFiller(const Token &t) {
  return t.type == ',' || (t.type == 'w' && (t.text == "each"sv || t.text == "with"sv));
}

// The values after a call's name: a bracket or a run of names is one.
// Values are large, so the call reserves just these.
size_t valueCount(Span tokens) {
  // For `op` "a", (1, 2), `p`+{x, y} this gives 3: the inner loop stops on the closing token and
  // the outer step moves past it. An unclosed bracket just ends the count; parseCall reports it.
  size_t count = 0;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const Token &t = tokens[i];
    if (isFiller(t))
      continue;
    ++count;
    char close = 0;
    if (t.type == '(')
      close = ')';
    else if (t.type == 'o' && i + 2 < tokens.size() && tokens[i + 1].type == '+' &&
             tokens[i + 2].type == '{')
      close = '}';
    if (close)
      while (i < tokens.size() && tokens[i].type != close)
        ++i;
  }
  return count;
}

bool isOneNamePerCall(const std::string &op) { return op == "addAffect"sv || op == "addDontAffect"sv; }

// One call's tokens into calls (several when it names a run of names).
bool parseCall(Span tokens, std::vector<NotationCall> &out, std::string &error) {
  if (tokens.empty())
    return true;
  NotationCall call;
  size_t i = 0;
  // The words after a leading no are joined by single spaces, so spacing in the cell does not
  // matter. Both "no filing" and "no gallery filing" become noFiling, a call without arguments.
  if (tokens[0].type == 'w' && tokens[0].text == "no"sv) {
    std::string rest;
    for (size_t k = 1; k < tokens.size(); ++k) {
      if (!rest.empty())
        rest += ' ';
      rest += tokens[k].text;
    }
    if (rest == "gallery filing"sv || rest == "filing"sv)
      call.op = "noFiling";
    else if (rest == "createSprite"sv)
      call.op = "noCreateSprite";
    else {
      error = "unknown phrase: no " + rest;
      return false;
    }
    out.push_back(std::move(call));
    return true;
  }
  if (tokens[0].type != 'o') {
    error = "a call must start with its name: " + std::string(tokens[0].text);
    return false;
  }
  call.op = std::string(tokens[0].text);
  call.args.reserve(valueCount(tokens));
  for (i = 1; i < tokens.size(); ++i) {
    const Token &t = tokens[i];
    if (isFiller(t))
      continue;
    NotationValue v;
    if (t.type == 's') {
      v.kind = NotationValue::Text;
      v.text = std::string(t.text);
    } else if (t.type == 'n') {
      v.kind = NotationValue::Number;
      v.text = std::string(t.text);
      v.number = numberOf(t.text);
    } else if (t.type == 'w') {
      v.kind = NotationValue::Word;
      v.text = std::string(t.text);
    } else if (t.type == '(') {
      size_t end = i + 1;
      // Stays true while only numbers and commas are met: (1, 2) is a Tuple of 1 and 2, and () an
      // empty one. Any other token makes it a Rule, whose raw tokens keep the semicolon but not
      // the commas, as parseRule expects.
      bool numbers = true;
      for (; end < tokens.size() && tokens[end].type != ')'; ++end) {
        if (tokens[end].type != 'n' && tokens[end].type != ',')
          numbers = false;
        if (tokens[end].type == 'n')
          v.tuple.push_back(numberOf(tokens[end].text));
        if (tokens[end].type != ',')
          v.raw.push_back(rawOf(tokens[end]));
      }
      if (end >= tokens.size()) {
        error = "unclosed bracket in call " + call.op;
        return false;
      }
      v.kind = numbers ? NotationValue::Tuple : NotationValue::Rule;
      i = end;
    } else if (t.type == 'o' && i + 2 < tokens.size() && tokens[i + 1].type == '+' &&
               tokens[i + 2].type == '{') {
      v.kind = NotationValue::Names;
      // Starts past the name, the plus and the brace: `foo_`+{a, b} gives foo_a and foo_b.
      size_t end = i + 3;
      for (; end < tokens.size() && tokens[end].type != '}'; ++end)
        if (tokens[end].type != ',') {
          std::string name;
          name.reserve(t.text.size() + tokens[end].text.size());
          name += t.text;
          name += tokens[end].text;
          v.names.push_back(std::move(name));
        }
      if (end >= tokens.size()) {
        error = "unclosed brace in call " + call.op;
        return false;
      }
      i = end;
    } else if (t.type == 'o') {
      v.kind = NotationValue::Word;
      v.text = std::string(t.text);
    } else {
      error = "unexpected '" + std::string(t.text) + "' in call " + call.op;
      return false;
    }
    call.args.push_back(std::move(v));
  }
  // A run of names: one call per name, in order.
  for (size_t a = 0; a < call.args.size(); ++a) {
    if (call.args[a].kind != NotationValue::Names)
      continue;
    std::vector<std::string> names = std::move(call.args[a].names);
    // The slot is reset before the call is copied, so each copy holds one name there and the other
    // arguments unchanged: `op` `foo_`+{a, b}, 3 becomes op with "foo_a", 3 and op with "foo_b",
    // 3. An empty run adds no call.
    call.args[a] = NotationValue();
    call.args[a].kind = NotationValue::Text;
    out.reserve(out.size() + names.size());
    for (std::string &name : names) {
      out.push_back(call);
      out.back().args[a].text = std::move(name);
    }
    return true;
  }
  // addAffect "a", "b": the one-argument form once per name.
  if (isOneNamePerCall(call.op) && call.args.size() > 1) {
    // Only a list made up entirely of text is split; a mixed one stays a single call.
    bool allText = true;
    for (const NotationValue &v : call.args)
      allText = allText && v.kind == NotationValue::Text;
    if (allText) {
      for (NotationValue &v : call.args) {
        NotationCall one;
        one.op = call.op;
        one.args.push_back(std::move(v));
        out.push_back(std::move(one));
      }
      return true;
    }
  }
  out.push_back(std::move(call));
  return true;
}

// Stops at the first part that fails and returns the calls before it; parseCall adds to the list
// only once its part has been read in full.
std::vector<NotationCall> callsOf(Span tokens, std::string &error) {
  std::vector<NotationCall> calls;
  // One call per part, runs of names aside.
  size_t parts = 1;
  for (const Token *t = tokens.first; t != tokens.last; ++t)
    parts += t->type == ';';
  calls.reserve(parts);
  forEachPart(tokens, ';', [&](Span part) { return parseCall(part, calls, error); });
  return calls;
}

} // namespace

namespace Notation {

// A cell of spaces is not caught here, but it yields no tokens and so gives an empty result as
// well.
bool isEmpty(std::string_view cell) { return cell.empty() || cell == "-"sv; }

// The leading colons pick the file's own function; without them this one would call itself.
double numberOf(std::string_view text) { return ::numberOf(text); }

std::vector<NotationCall> parseCalls(std::string_view cell, std::string &error) {
  Tokens &tokens = cellTokens();
  if (isEmpty(cell) || !tokenize(cell, tokens, error))
    return {};
  return callsOf(whole(tokens), error);
}

// Takes tokens as rawOf writes them, commas left out, in one of three forms: "a" "b" ; c 1 true,
// or all c 1, or "a" c 1 true. On false the rule may be partly filled.
bool parseRule(const std::vector<std::string> &raw, NotationRule &rule) {
  rule = NotationRule();
  // The condition, result and flag after the targets, where they lie.
  const std::string *tail = nullptr;
  size_t tailSize = 0;
  // With two semicolons the last one counts, and the earlier one then fails as an unquoted target.
  size_t semicolon = raw.size();
  for (size_t i = 0; i < raw.size(); ++i)
    if (raw[i] == ";"sv)
      semicolon = i;
  auto quoted = [](const std::string &s) { return s.size() >= 2 && s.front() == '"' && s.size() > 2; };
  auto unquote = [](const std::string &s) { return s.substr(1, s.size() - 2); };
  if (semicolon < raw.size()) {
    rule.targets.reserve(semicolon);
    for (size_t i = 0; i < semicolon; ++i) {
      if (!quoted(raw[i]))
        return false;
      rule.targets.push_back(unquote(raw[i]));
    }
    tail = raw.data() + semicolon + 1;
    tailSize = raw.size() - semicolon - 1;
    if (tailSize != 3)
      return false;
  } else if (!raw.empty() && raw[0] == "all"sv) {
    rule.all = true;
    tail = raw.data() + 1;
    tailSize = raw.size() - 1;
    // This form has no flag, so tail[2] does not exist for it and rule.flag stays false.
    if (tailSize != 2)
      return false;
  } else {
    if (raw.size() != 4 || !quoted(raw[0]))
      return false;
    rule.targets.push_back(unquote(raw[0]));
    tail = raw.data() + 1;
    tailSize = 3;
  }
  rule.condition = tail[0];
  char *end = nullptr;
  rule.result = static_cast<int>(std::strtol(tail[1].c_str(), &end, 10));
  // The number must fill the whole token: 12 passes, while 12x leaves end on the x and fails.
  if (tail[1].empty() || *end)
    return false;
  if (!rule.all) {
    if (tail[2] != "true"sv && tail[2] != "false"sv)
      return false;
    rule.flag = tail[2] == "true"sv;
  }
  return true;
}

std::vector<NotationRule> parseRules(std::string_view cell, std::string &error) {
  Tokens &tokens = cellTokens();
  std::vector<NotationRule> rules;
  if (isEmpty(cell) || !tokenize(cell, tokens, error))
    return rules;
  forEachPart(whole(tokens), ';', [&](Span part) {
    // The size is tested first because front and back need a token to look at.
    if (part.size() < 2 || part.front().type != '(' || part.back().type != ')') {
      error = "a rule must be in brackets: " + std::string(cell);
      return false;
    }
    std::vector<std::string> raw;
    for (size_t i = 1; i + 1 < part.size(); ++i)
      if (part[i].type != ',')
        raw.push_back(rawOf(part[i]));
    NotationRule rule;
    if (!parseRule(raw, rule)) {
      error = "unreadable rule in: " + std::string(cell);
      return false;
    }
    rules.push_back(std::move(rule));
    return true;
  });
  return rules;
}

std::vector<NotationGroup> parseGroups(std::string_view cell, std::string &error) {
  Tokens &tokens = cellTokens();
  std::vector<NotationGroup> groups;
  if (isEmpty(cell) || !tokenize(cell, tokens, error))
    return groups;
  forEachPart(whole(tokens), '.', [&](Span part) {
    if (part.empty() || (part[0].type != 'o' && part[0].type != 'w')) {
      error = "a group must start with its kind: " + std::string(cell);
      return false;
    }
    NotationGroup group;
    group.kind = std::string(part[0].text);
    if (part.size() > 1 && part[1].type == ':') {
      // The span starts after the kind and the colon; with nothing there the group has no calls.
      // If a call fails, the group is still kept with the calls read before it.
      group.calls = callsOf({part.first + 2, part.last}, error);
    } else if (part.size() > 1) {
      // `imageCell` "name": the kind is itself the one call.
      std::vector<NotationCall> calls;
      if (!parseCall(part, calls, error))
        return false;
      group.calls = std::move(calls);
    }
    groups.push_back(std::move(group));
    return true;
  });
  return groups;
}

} // namespace Notation
