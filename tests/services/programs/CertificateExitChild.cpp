// Started by HttpsRequestTest.TheProcessExitWaitsForTheCertificateWorker:
// starts reading the certificates from the bundle named on the command line
// (a pipe the test writes later), says "exiting" on descriptor 1 and exits
// at once. Its last exit handler (registered first) says whether the
// worker had finished by then.
#include "services/http/HttpLibrary.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
void report() {
  const char *what = HttpLibrary::state() == HttpLibrary::kLoading ? "loading\n" : "finished\n";
  if (write(1, what, std::strlen(what)) < 0)
    _exit(3);
}
} // namespace

int main(int argc, char **argv) {
  if (argc != 2)
    return 2;
  std::atexit(report);
  HttpLibrary::setCertificateFile(argv[1]);
  // However slow the machine, the worker is waited for (minutes only bound
  // a hang).
  HttpLibrary::setExitWait(300);
  HttpLibrary::startLoading();
  if (write(1, "exiting\n", 8) != 8)
    return 3;
  std::exit(0);
}
