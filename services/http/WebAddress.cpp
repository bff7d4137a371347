/*
 * Splits an http or https address into its parts in one pass from left to right and can join them
 * again. The parser works on local copies and fills the fields after its last check, so a refused
 * text leaves the object reset, with an empty host. Both joining methods take that empty host as
 * the sign of no address and return an empty string. The character tests compare ASCII ranges, so
 * the locale has no say in what is accepted.
 */
#include "services/http/WebAddress.h"

namespace {

bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHex(unsigned char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return s;
}

// Labels of letters, digits, '-' and '_', joined by single dots; one dot
// may end the name.
bool isHostName(const std::string &host) {
  if (host.empty() || host[0] == '.')
    return false;
  // Set at the start and after each dot, so a dot that finds it set is refused: "a..b" fails at
  // the second dot, while "a.b." passes because the loop ends without asking for another label.
  bool labelEmpty = true;
  for (size_t i = 0; i < host.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(host[i]);
    if (c == '.') {
      if (labelEmpty)
        return false;
      labelEmpty = true;
    } else if (isAlpha(c) || isDigit(c) || c == '-' || c == '_') {
      labelEmpty = false;
    } else {
      return false;
    }
  }
  return true;
}

// "[...]" holding hex digits, ':' and '.', with at least one ':'.
bool isIpv6Literal(const std::string &host) {
  // The shortest literal that fits is "[::]", four characters. The size test must stay first,
  // since front() and back() are undefined on an empty string.
  if (host.size() < 4 || host.front() != '[' || host.back() != ']')
    return false;
  bool colon = false;
  for (size_t i = 1; i + 1 < host.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(host[i]);
    if (c == ':')
      colon = true;
    else if (!isHex(c) && c != '.')
      return false;
  }
  return colon;
}

} // namespace

bool WebAddress::parse(const std::string &text, bool schemeOptional) {
  *this = WebAddress();
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f)
      return false;
  size_t at = 0;
  std::string scheme = "http";
  size_t sep = text.find("://");
  // A scheme is letters first, then letters, digits, '+', '-' or '.'.
  bool hasScheme = sep != std::string::npos && sep > 0 && isAlpha(static_cast<unsigned char>(text[0]));
  for (size_t i = 1; hasScheme && i < sep; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    hasScheme = isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
  }
  if (hasScheme) {
    scheme = lower(text.substr(0, sep));
    at = sep + 3;
  } else if (!schemeOptional) {
    return false;
  }
  if (scheme != "http" && scheme != "https")
    return false;

  size_t authorityEnd = text.find_first_of("/?#", at);
  if (authorityEnd == std::string::npos)
    authorityEnd = text.size();
  std::string authority = text.substr(at, authorityEnd - at);
  std::string userInfo;
  // The last '@' ends the user part, so "a@b@host" gives the user part "a@b" and the host "host".
  size_t userEnd = authority.rfind('@');
  if (userEnd != std::string::npos) {
    userInfo = authority.substr(0, userEnd);
    authority.erase(0, userEnd + 1);
  }
  std::string host = authority;
  std::string portText;
  bool hasPort = false;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos)
      return false;
    host = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':')
        return false;
      hasPort = true;
      portText = authority.substr(close + 2);
    }
    if (!isIpv6Literal(host))
      return false;
  } else {
    // A name holds no colon, so the first one starts the port. "host:80:90" leaves "80:90" as the
    // port text, which the digit test below refuses.
    size_t colon = authority.find(':');
    if (colon != std::string::npos) {
      host = authority.substr(0, colon);
      hasPort = true;
      portText = authority.substr(colon + 1);
    }
    if (!isHostName(host))
      return false;
  }
  int port = -1;
  if (hasPort) {
    // Five digits at most keep the sum within an int: the largest, 99999, is still computed and
    // then refused by the range test. A colon with nothing after it is refused too.
    if (portText.empty() || portText.size() > 5)
      return false;
    port = 0;
    for (unsigned char c : portText) {
      if (!isDigit(c))
        return false;
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535)
      return false;
  }
  this->scheme = scheme;
  this->userInfo = userInfo;
  this->host = host;
  this->port = port;
  this->rest = text.substr(authorityEnd);
  return true;
}

std::string WebAddress::withoutUserInfo() const {
  if (host.empty())
    return std::string();
  return scheme + "://" + host + (port >= 0 ? ":" + std::to_string(port) : std::string()) + rest;
}

std::string WebAddress::text() const {
  if (host.empty())
    return std::string();
  return scheme + "://" + (userInfo.empty() ? std::string() : userInfo + "@") + host +
         (port >= 0 ? ":" + std::to_string(port) : std::string()) + rest;
}
