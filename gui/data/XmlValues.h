#pragma once
// The typed readings of an attribute's text, shared by the tree readers
// (XmlElement, PlainXmlElement): the same answers and the same log line
// whichever reader the file went through.
#include <string>
#include <string_view>

namespace XmlValues {

void logUnusableNumber(const std::string &element, std::string_view name, const char *text);
bool toInt(const char *text, int *value);
bool toDouble(const char *text, double *value);
// A finite double beyond float's range is not a usable float.
bool toFloat(const char *text, float *value);
// "true" and "false" exactly; any other text keeps *value. True only when
// text is null.
bool readBool(const char *text, bool *value);

// Each answers true ("missing") when text is null or, for numbers, does
// not begin with a finite number; *value then keeps its content. A present
// text that is not a number is logged with the element's name, which is
// only asked for then.
template <typename Element, typename T, typename Convert>
bool number(const Element &element, std::string_view name, const char *text, T *value, Convert convert) {
  if (!text)
    return true;
  T v;
  if (!convert(text, &v)) {
    logUnusableNumber(element.getName(), name, text);
    return true;
  }
  if (value)
    *value = v;
  return false;
}

} // namespace XmlValues
