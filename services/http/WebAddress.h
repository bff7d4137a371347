#pragma once
// A web address taken apart: scheme "://" [user "@"] host [":" port] then
// the path, query and fragment. Only http and https are read; the host is
// a name (letters, digits, '-', '_' and '.', each label filled) or an IPv6
// literal in brackets, and it must be there.
#include <string>

struct WebAddress {
  std::string scheme;   // "http" or "https", lower case
  std::string userInfo; // without its '@'; empty when none
  std::string host;     // as written, brackets included for IPv6
  int port = -1;        // -1 when not given
  std::string rest;     // from the first '/', '?' or '#' after the host on

  // False, with the address left empty, when text is no such address or
  // holds blanks or control characters. A text without "://" is read as an
  // http address when schemeOptional is set.
  bool parse(const std::string &text, bool schemeOptional = false);

  // The address again, without the user part (for log lines).
  std::string withoutUserInfo() const;
  // The address again, whole.
  std::string text() const;
};
