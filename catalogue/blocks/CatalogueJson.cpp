/*
 * Turns the build record into JSON text, joining two sources for each definition: the notation
 * calls kept in the record, and the type id, eaten index and rules read from the live entity at
 * the time of the call. The small helpers each return a finished JSON fragment, and write streams
 * these in record order. Nothing is changed on the way. The call has to come while the recorded
 * store still exists, because its release clears the record and the output is then an empty array.
 */
#include "catalogue/blocks/CatalogueJson.h"

#include "catalogue/blocks/BuildRecord.h"
#include "entities/controllers/EntityController.h"
#include "entities/rules/SizeComparison.h"

#include <cstdio>
#include <string>

namespace {

std::string quoted(const std::string &s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Nine significant digits bring a float back exactly, while trailing zeros are dropped: 1.5 stays
// 1.5 and 2.0 becomes 2.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string value(const NotationValue &v) {
  switch (v.kind) {
  case NotationValue::Number:
    return number(v.number);
  case NotationValue::Tuple: {
    std::string out = "[";
    for (size_t i = 0; i < v.tuple.size(); ++i)
      out += (i ? ", " : "") + number(v.tuple[i]);
    return out + "]";
  }
  // A rule stays one string rather than an array: raw pieces all, smaller and 2 give "(all smaller
  // 2)".
  case NotationValue::Rule: {
    std::string out;
    for (const std::string &r : v.raw)
      out += (out.empty() ? "" : " ") + r;
    return quoted("(" + out + ")");
  }
  // Only the bare words true and false become JSON booleans; the same letters written as quoted
  // text in a table fall to the default case and stay strings.
  case NotationValue::Word:
    return v.text == "true" || v.text == "false" ? v.text : quoted(v.text);
  default:
    return quoted(v.text);
  }
}

// Order is kept, and an empty list gives []. One call with the values 1.5 and true gives [{"op":
// "...", "args": [1.5, true]}].
std::string calls(const std::vector<NotationCall> &list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    out += (i ? ", " : "") + std::string("{\"op\": ") + quoted(list[i].op) + ", \"args\": [";
    for (size_t a = 0; a < list[i].args.size(); ++a)
      out += (a ? ", " : "") + value(list[i].args[a]);
    out += "]}";
  }
  return out + "]";
}

const char *formName(BlockForm form) {
  switch (form) {
  case BlockForm::Base:
    return "base";
  case BlockForm::Variant:
    return "variant";
  case BlockForm::ImageDef:
    return "imageDef";
  case BlockForm::FuturePerson:
    return "futurePerson";
  case BlockForm::DerivedFuturePerson:
    return "derivedFuturePerson";
  case BlockForm::Change:
    return "change";
  case BlockForm::LoadIntersections:
    return "loadIntersections";
  }
  // Reached only by a value outside the enumerators. With no default case above, compilers can
  // warn when a new form is not handled.
  return "";
}

} // namespace

namespace CatalogueJson {

void write(std::ostream &out) {
  const BuildRecord &record = BuildRecord::instance();
  out << "[\n";
  // A flag rather than the index decides the comma, since records without an entity are skipped:
  // if the first is skipped, the second must still start without one.
  bool firstDefinition = true;
  for (const BuiltDefinition &d : record.definitions) {
    if (!d.definition)
      continue;
    const ElementEntity &e = *d.definition;
    out << (firstDefinition ? "" : ",\n") << "{\"name\": " << quoted(d.name)
        << ", \"builder\": " << d.builder << ", \"form\": " << quoted(formName(d.form));
    firstDefinition = false;
    // This key is left out when empty, unlike displayKey or imageCell, which are then written as
    // "".
    if (!d.copiedFrom.empty())
      out << ", \"copiedFrom\": " << quoted(d.copiedFrom);
    out << ",\n  \"typeId\": " << e.getTypeId() << ", \"typeName\": " << quoted(d.typeName)
        << ", \"eatenIndex\": " << e.getEatenIndex() << ", \"displayKey\": " << quoted(d.displayKey)
        << ", \"filing\": " << quoted(d.filing) << ", \"filingName\": " << quoted(d.filingName)
        << ", \"sprite\": " << (d.createsSprite ? "true" : "false");
    out << ",\n  \"calls\": " << calls(d.calls);
    out << ",\n  \"interactionRules\": [";
    const auto &rules = e.getInteractionRules().getRules();
    for (size_t i = 0; i < rules.size(); ++i)
      out << (i ? ", " : "") << "{\"target\": " << quoted(rules[i].all ? "all" : rules[i].typeName)
          << ", \"targetId\": " << rules[i].typeId
          << ", \"condition\": " << quoted(sizeComparisonName(rules[i].condition))
          << ", \"result\": " << rules[i].result
          << ", \"deadlyEat\": " << (rules[i].deadlyEat ? "true" : "false") << "}";
    out << "]";
    out << ",\n  \"controllers\": [";
    for (size_t c = 0; c < d.controllers.size(); ++c) {
      out << (c ? ", " : "") << "{\"kind\": " << quoted(d.controllers[c].kind)
          << ", \"calls\": " << calls(d.controllers[c].calls);
      // Recorded and live controllers are paired by position, so both must be in the same order.
      // The record may hold more than the entity; the extra ones get no affectRules key, and
      // getController is never asked for an index past the count.
      if (static_cast<int>(c) < e.getControllerCount()) {
        out << ", \"affectRules\": [";
        const auto &affect = e.getController(static_cast<int>(c))->getRules();
        for (size_t r = 0; r < affect.size(); ++r)
          out << (r ? ", " : "")
              << "{\"target\": " << quoted(affect[r]->allTypes ? "all" : affect[r]->typeName)
              << ", \"targetId\": " << affect[r]->typeId
              << ", \"condition\": " << quoted(sizeComparisonName(affect[r]->condition))
              << ", \"affect\": " << (affect[r]->affect ? "true" : "false") << "}";
        out << "]";
      }
      out << "}";
    }
    out << "]";
    out << ",\n  \"imageCell\": " << quoted(d.imageCell);
    out << ",\n  \"representations\": [";
    for (size_t r = 0; r < d.representations.size(); ++r)
      out << (r ? ",\n    " : "") << "{\"kind\": " << quoted(d.representations[r].kind)
          << ", \"calls\": " << calls(d.representations[r].calls) << "}";
    out << "]}";
  }
  out << "\n]\n";
}

} // namespace CatalogueJson
