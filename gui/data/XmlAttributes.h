#pragma once
// A fixed list of attributes looked up on an element at once, then read as
// the element's own getters read them: the same answers and the same log
// lines. For elements that are asked for many attributes (an animation
// frame, an image-map cell), where one look-up per name would walk the
// element's attributes again and again.
//
//   constexpr std::array<std::string_view, 2> kNames = {"x", "y"};
//   XmlAttributes<Element, 2> a(element, kNames);
//   a.getInt(0, &x);
#include "gui/data/XmlValues.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

template <typename Element, size_t N> class XmlAttributes {
public:
  using Names = std::array<std::string_view, N>;

  // Both are kept by reference.
  XmlAttributes(const Element &element, const Names &names) : element_(element), names_(names) {
    element.findAttributes(names.data(), texts_.data(), N);
  }

  // Null when absent.
  const char *text(size_t i) const { return texts_[i]; }
  bool getIntAttribute(size_t i, int *value) const { return number(i, value, XmlValues::toInt); }
  bool getDoubleAttribute(size_t i, double *value) const { return number(i, value, XmlValues::toDouble); }
  bool getFloatAttribute(size_t i, float *value) const { return number(i, value, XmlValues::toFloat); }
  bool getBoolAttribute(size_t i, bool *value) const { return !texts_[i] || XmlValues::readBool(texts_[i], value); }
  bool getStringAttribute(size_t i, std::string *value) const {
    if (!texts_[i])
      return true;
    if (value)
      *value = texts_[i];
    return false;
  }

private:
  // Most of the names asked for are absent: those cost no call.
  template <typename T, typename Convert> bool number(size_t i, T *value, Convert convert) const {
    return !texts_[i] || XmlValues::number(element_, names_[i], texts_[i], value, convert);
  }

  const Element &element_;
  const Names &names_;
  std::array<const char *, N> texts_{};
};
