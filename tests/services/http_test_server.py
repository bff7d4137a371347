#!/usr/bin/env python3
"""Loopback HTTP server for the services tests.

Listens on 127.0.0.1 on a port the system picks, prints that port as the
first line on stdout, and ends when its lifetime is over or when stdin
closes (the test that started it went away).

  GET  /text            200, a short text
  GET  /missing         404 with a body
  GET  /redirect        302 to /text
  GET  /silent          accepts, never answers for ten minutes (POST too)
  GET  /declared-huge   200 with a Content-Length of 2000000, no body
  GET  /stream/N        200 without a length, N bytes, then close
  GET  /nul             a text with zero bytes in two of its 2000-byte slices
  GET  /binary/N        N bytes 0, 1, ..., 250, 0, 1, ...
  GET  /files/NAME      the file NAME from --root
  POST /echo/PATH       200, "POST /echo/PATH" + newline + the body
  POST /trickle         200, then one byte every 0.2 s, for ten minutes
With --tls-cert it speaks HTTPS.
Every request is appended to --log as "METHOD PATH BODY" on one line.
"""
import argparse
import http.server
import os
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--log", default=os.devnull)
    parser.add_argument("--lifetime", type=float, default=120.0)
    parser.add_argument("--tls-cert", help="serve HTTPS with this certificate (PEM, key included)")
    args = parser.parse_args()
    log_lock = threading.Lock()
    stop = threading.Event()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, fmt, *a):
            pass

        def note(self, body=b""):
            with log_lock, open(args.log, "ab") as f:
                f.write(self.command.encode() + b" " + self.path.encode() + b" " + body + b"\n")

        def reply(self, code, body, headers=()):
            self.send_response(code)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def trickle(self):
            self.send_response(200)
            self.end_headers()
            try:
                # Longer than any test waits: the peer never finishes first.
                for _ in range(3000):
                    if stop.wait(0.2):
                        break
                    self.wfile.write(b"x")
                    self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                pass  # the client gave up

        def do_GET(self):
            self.note()
            p = self.path
            if p == "/text":
                self.reply(200, b"hello from the loopback server")
            elif p == "/missing":
                self.reply(404, b"no such page")
            elif p == "/redirect":
                self.reply(302, b"moved", [("Location", "/text")])
            elif p == "/silent":
                stop.wait(600)
            elif p == "/declared-huge":
                self.send_response(200)
                self.send_header("Content-Length", "2000000")
                self.end_headers()
                self.wfile.flush()
                stop.wait(600)
            elif p.startswith("/stream/"):
                self.send_response(200)
                self.end_headers()
                n = int(p[len("/stream/"):])
                block = b"s" * 4096
                while n > 0:
                    self.wfile.write(block[:n])
                    n -= min(n, len(block))
            elif p == "/nul":
                # Slice 1: "ab", NUL, then filler; slice 2: "cd", NUL, "ef".
                self.reply(200, b"ab\0" + b"z" * 1997 + b"cd\0ef")
            elif p.startswith("/binary/"):
                n = int(p[len("/binary/"):])
                self.reply(200, bytes(i % 251 for i in range(n)))
            elif p.startswith("/files/"):
                name = os.path.basename(p[len("/files/"):])
                try:
                    with open(os.path.join(args.root, name), "rb") as f:
                        data = f.read()
                except OSError:
                    self.reply(404, b"")
                    return
                self.reply(200, data)
            else:
                self.reply(404, b"")

        def do_POST(self):
            n = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(n)
            self.note(body)
            if self.path == "/trickle":
                self.trickle()
            elif self.path == "/silent":
                stop.wait(600)
            elif self.path.startswith("/echo/"):
                self.reply(200, b"POST " + self.path.encode() + b"\n" + body)
            else:
                self.reply(404, b"")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls_cert:
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        stop.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    deadline = time.monotonic() + args.lifetime
    while not stop.is_set() and time.monotonic() < deadline:
        stop.wait(0.2)
    stop.set()
    server.shutdown()
    server.server_close()


if __name__ == "__main__":
    main()
