#pragma once
// What an HTTP answer turns into: the status line and Content-Length are
// checked as the header lines come in, the body is collected as text or as
// bytes. Knows nothing of the transport, so any bytes may be fed to it.
//
// Text mode keeps, of every 2000-byte slice of the body, only what comes
// before the slice's first zero byte: scripts get a plain C-style text.
#include <cstddef>
#include <string>
#include <vector>

class HttpReply {
public:
  static constexpr size_t kSliceSize = 2000;

  HttpReply(bool binary, size_t maxBytes);

  // One header line as the transport hands it over (status lines included,
  // with or without the line ending). False when the answer must be
  // dropped: a final status other than 200, or a declared length over the
  // cap. Lines after the final header block (trailers) are ignored.
  bool headerLine(const char *data, size_t size);
  // False when the body would go over the cap or comes before a complete
  // header block with status 200.
  bool bodyData(const char *data, size_t size);

  bool headersDone() const { return headersDone_; }
  int getStatus() const { return status_; }
  size_t getReceived() const { return received_; }
  // Why the last call returned false, for the one log line.
  const std::string &getError() const { return error_; }

  const std::string &getText() const { return text_; }
  // The whole binary body; the reply is empty afterwards.
  std::vector<unsigned char> takeBytes();

private:
  bool reject(const std::string &why);

  bool binary_;
  size_t maxBytes_;
  int status_ = 0;
  long long declaredLength_ = -1;
  bool headersDone_ = false;
  size_t received_ = 0;
  size_t sliceUsed_ = 0;   // bytes of the current text slice seen so far
  bool sliceCut_ = false;  // the current slice has met its zero byte
  std::string text_;
  std::vector<unsigned char> bytes_;
  std::string error_;
};
