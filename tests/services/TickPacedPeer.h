#pragma once
// A loopback HTTP peer the test drives by hand: it listens on 127.0.0.1 on
// a port the system picks, takes one request, and sends only what the test
// hands it, when the test hands it. Paced by the test's ticks, what it sends
// within a stretch of game time does not depend on the machine's speed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

class TickPacedPeer {
public:
  TickPacedPeer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(listener_, 1) != 0 || getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
  }
  ~TickPacedPeer() {
    if (connection_ >= 0)
      close(connection_);
    if (listener_ >= 0)
      close(listener_);
  }
  TickPacedPeer(const TickPacedPeer &) = delete;
  TickPacedPeer &operator=(const TickPacedPeer &) = delete;

  bool ok() const { return port_ > 0; }
  std::string url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }

  // Runs `pump` (which must let no game time pass) until the client has
  // connected and sent its whole request head; false when that does not
  // happen within two minutes, which only bound a hang.
  bool takeRequest(const std::function<void()> &pump) {
    const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < hang) {
      pump();
      pollfd p = {connection_ >= 0 ? connection_ : listener_, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0)
        continue;
      if (connection_ < 0) {
        connection_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        continue;
      }
      char buffer[1024];
      const ssize_t n = recv(connection_, buffer, sizeof buffer, 0);
      if (n <= 0)
        return false;
      request_.append(buffer, size_t(n));
      if (request_.find("\r\n\r\n") != std::string::npos)
        return true;
    }
    return false;
  }
  const std::string &request() const { return request_; }

  // Sends the bytes at once; a client that has gone away is no fault.
  void send(const std::string &bytes) {
    if (connection_ >= 0)
      ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

private:
  int listener_ = -1;
  int connection_ = -1;
  int port_ = 0;
  std::string request_;
};
