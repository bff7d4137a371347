#pragma once
// At most one advert per run, fetched from the advert server from the
// second run on and held ready for the main menu. One step of the state
// machine per update tick:
//   0 idle (first run) -> 1 list requested -> 2 picture requested -> 3 ready
//   -> 4 shown -> 6 finished; 6 also when no advert qualifies, 7 on any
//   failure. 0, 6 and 7 last until shut-down.
#include "services/http/HttpRequest.h"
#include "services/splashads/SplashAdList.h"
#include "services/splashads/SplashShownRecords.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

class KGraphicSDL;
class KImage;

class SplashAds {
public:
  enum State { kIdle = 0, kListRequested = 1, kPictureRequested = 2, kReady = 3, kShown = 4, kFinished = 6, kFailed = 7 };

  static constexpr size_t kMaxListBytes = 64 * 1024;
  static constexpr size_t kMaxPictureBytes = 4 * 1024 * 1024;
  // Smaller answers are error pages, not pictures.
  static constexpr size_t kMinPictureBytes = 4096;
  static constexpr int kMaxPictureSide = 4096;
  static const char kListName[];
  static const char kStateFileName[];

  // Creates the singleton once the settings are read: loads the shown
  // records and, from the second run on, asks for the advert list.
  static SplashAds *createInstance(int runCount);
  // The singleton, or none before createInstance.
  static SplashAds *getInstance();
  static void destroyInstance();

  void update();

  int getState() const { return state_; }
  bool isReady() const { return state_ == kReady; }
  // Nothing sets it; the main menu asks.
  bool isSuppressed() const { return suppressed_; }
  // The advert picture from ready on; none before and after dismissal.
  KGraphicSDL *getImage() const { return texture_.get(); }
  int getButtonCount() const { return int(buttons_.size()); }
  const SplashButton *getButton(int index) const;
  const std::string &getChosenName() const { return chosenName_; }
  const SplashShownRecords &getRecords() const { return records_; }

  // The main menu shows the advert: its record counts one more showing and
  // the state file is written.
  void markShown();
  // The splash-ad window has closed: the picture goes.
  void dismiss();

private:
  explicit SplashAds(int runCount);
  ~SplashAds();
  SplashAds(const SplashAds &) = delete;
  SplashAds &operator=(const SplashAds &) = delete;

  void parseSplashList(const std::string &text);
  // The picture's header is read at once; a picture of an allowed size is
  // decoded on a worker thread, and made into a texture here when done.
  void takePicture();
  void finishPicture();
  void fail(const char *why);
  void saveState();

  SplashEnvironment environment_;
  std::string baseAddress_;
  std::string statePath_;
  int state_ = kIdle;
  std::unique_ptr<HttpRequest> request_;
  struct Decoded {
    std::unique_ptr<KImage> picture;
    bool ok = false;
    std::vector<std::string> log;
  };
  std::future<Decoded> decoding_;
  std::unique_ptr<KImage> picture_;
  std::unique_ptr<KGraphicSDL> texture_;
  std::string chosenUrl_;
  std::string chosenName_;
  std::vector<SplashButton> buttons_;
  SplashShownRecords records_;
  bool suppressed_ = false;
};
