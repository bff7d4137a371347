/*
 * Turns attribute text into typed values for the tree readers, with the numeric converters handing
 * the parsing to NumberUtils and reporting failure by returning false.
 */
#include "gui/data/XmlValues.h"

#include "engine/src/generic/KEngine.h"
#include "gui/util/NumberUtils.h"

#include <cmath>
#include <cstring>

namespace XmlValues {

void logUnusableNumber(const std::string &element, std::string_view name, const char *text) {
  // The name is printed with its length because a string_view need not end in a NUL; the text is
  // cut at 64 characters.
  KEngine::log("XML element <%s>: attribute \"%.*s\" is not a usable number: \"%.64s\"", element.c_str(),
               static_cast<int>(name.size()), name.data(), text);
}

bool toInt(const char *text, int *value) { return parseIntText(text, value); }

bool toDouble(const char *text, double *value) { return parseDoubleText(text, value); }

bool toFloat(const char *text, float *value) {
  double v;
  // 1e39 is a finite double but becomes infinity as a float, so it is refused before *value is
  // touched.
  if (!parseDoubleText(text, &v) || !std::isfinite(static_cast<float>(v)))
    return false;
  *value = static_cast<float>(v);
  return true;
}

bool readBool(const char *text, bool *value) {
  if (!text)
    return true;
  if (value && std::strcmp(text, "true") == 0)
    *value = true;
  else if (value && std::strcmp(text, "false") == 0)
    *value = false;
  return false;
}

} // namespace XmlValues
