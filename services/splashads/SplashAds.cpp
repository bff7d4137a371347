/*
 * Takes one advert from the list request to a texture ready for the menu, as a state machine that
 * update polls without blocking. The constructor asks for the list, parseSplashList chooses and
 * asks for the picture, takePicture checks it and hands the decode to a worker, and finishPicture
 * makes the texture. After that markShown and dismiss move the state on. Errors on the way end in
 * fail, and nothing is retried in the same run.
 */
#include "services/splashads/SplashAds.h"

#include "engine/sdl/KGraphicSDL.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KLogRecording.h"
#include "engine/src/generic/KWorkerPool.h"
#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "services/http/OnlineSettings.h"

#include <chrono>

const char SplashAds::kListName[] = "splash_release.xml";
const char SplashAds::kStateFileName[] = "splashads.xml";

namespace {
SplashAds *g_instance = nullptr;

// The picture address goes to the debug log as exactly one line.
std::string oneLine(std::string text) {
  for (char &c : text)
    if (c == '\n' || c == '\r')
      c = ' ';
  return text;
}
} // namespace

// runCount matters only to the call that creates the object; later calls return the existing one
// unchanged.
SplashAds *SplashAds::createInstance(int runCount) {
  if (!g_instance)
    g_instance = new SplashAds(runCount);
  return g_instance;
}

SplashAds *SplashAds::getInstance() { return g_instance; }

void SplashAds::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

SplashAds::SplashAds(int runCount)
    : baseAddress_(OnlineSettings::advertServer()),
      statePath_(AppFolders::getInstance()->getUserFolder() + kStateFileName) {
  // Loaded before the run count is looked at, so getRecords answers on a first run too, where the
  // state stays kIdle.
  records_.load(statePath_);
  if (runCount < 2)
    return;
  state_ = kListRequested;
  if (baseAddress_.empty()) {
    fail("no advert server address set");
    return;
  }
  request_.reset(new HttpRequest);
  request_->get(OnlineSettings::joinUrl(baseAddress_, kListName), 0, kMaxListBytes);
}

// Defined here because the header only declares KImage and KGraphicSDL, and unique_ptr needs the
// full types to delete them.
SplashAds::~SplashAds() = default;

// kFailed makes update return at once from then on, so a failure is logged a single time.
void SplashAds::fail(const char *why) {
  KEngine::log("Splash advert: %s", why);
  state_ = kFailed;
  request_.reset();
}

void SplashAds::update() {
  if (state_ != kListRequested && state_ != kPictureRequested)
    return;
  // Looked at before the request: during a decode the state is still kPictureRequested but
  // request_ is already gone. The zero wait only asks whether the result is there.
  if (decoding_.valid()) {
    if (decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      finishPicture();
    return;
  }
  if (!request_)
    return;
  int status = request_->getStatus();
  if (status == HttpRequest::kBusy)
    return;
  if (status == HttpRequest::kFailed) {
    fail(state_ == kListRequested ? "advert list not received" : "advert picture not received");
    return;
  }
  if (state_ == kListRequested) {
    // Copied out before the request is dropped, as parseSplashList puts the picture's request into
    // the same member.
    std::string text = request_->getText();
    request_.reset();
    parseSplashList(text);
  } else {
    takePicture();
  }
}

void SplashAds::parseSplashList(const std::string &text) {
  SplashChoice choice = SplashAdList::choose(text, environment_, records_);
  if (choice.chosen) {
    chosenName_ = choice.name;
    chosenUrl_ = choice.url;
    buttons_ = choice.buttons;
    DebugFile::getInstance()->write(oneLine(chosenUrl_));
    request_.reset(new HttpRequest);
    request_->get(OnlineSettings::joinUrl(baseAddress_, chosenUrl_), HttpRequest::kBinaryMode, kMaxPictureBytes);
    state_ = kPictureRequested;
  } else {
    state_ = kFinished;
  }
  // Passed-over adverts age as soon as the list is read, even when none is chosen or the picture
  // later fails. The chosen one's record waits for markShown, so a failed download uses up no
  // showing.
  records_.noteNotChosen(choice.notChosen);
  saveState();
}

void SplashAds::takePicture() {
  std::vector<unsigned char> bytes = request_->takeBytes();
  request_.reset();
  if (bytes.size() < kMinPictureBytes) {
    fail("advert picture too small");
    return;
  }
  // The format is taken from the picture's address, not from its bytes.
  const int kind = KImage::detectFormat(chosenUrl_.c_str());
  int width = 0, height = 0;
  // Checked before decoding because a small file can unpack to a huge picture. The largest
  // allowed, 4096 x 4096, is 16,777,216 pixels, about 64 MB at four bytes each.
  if (!KImage::readSize(kind, bytes.data(), bytes.size(), width, height) || width < 1 || height < 1) {
    fail("advert picture not decoded");
    return;
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    fail(("advert picture of " + std::to_string(width) + " x " + std::to_string(height) + " too large").c_str());
    return;
  }
  // The decode may take long for a large picture: not on the update tick.
  // Its log lines are written here once it is done.
  decoding_ = KWorkerPool::submit([kind, bytes = std::move(bytes)] {
    // The job owns the bytes and does not capture this, so it shares no member with update while
    // it runs.
    Decoded decoded;
    KLogRecording recording(decoded.log);
    decoded.picture.reset(new KImage);
    decoded.ok = decoded.picture->decodeImage(kind, bytes.data(), bytes.size());
    return decoded;
  });
}

void SplashAds::finishPicture() {
  // get empties the future, so the next update does not come back here.
  Decoded decoded = decoding_.get();
  KLogRecording::replay(decoded.log);
  std::unique_ptr<KImage> picture = std::move(decoded.picture);
  // Sizes are tested again because these come from the decoder, the earlier ones from the header.
  if (!decoded.ok || picture->getWidth() < 1 || picture->getHeight() < 1) {
    fail("advert picture not decoded");
    return;
  }
  if (picture->getWidth() > kMaxPictureSide || picture->getHeight() > kMaxPictureSide) {
    fail("advert picture too large");
    return;
  }
  std::unique_ptr<KGraphicSDL> texture(KEngine::createGraphic());
  if (!texture ||
      !texture->makePictureFromArray(picture->getPixels(), picture->getWidth(), picture->getHeight(), true, false, 0, 0)) {
    fail("advert picture not made into a texture");
    return;
  }
  texture->setTextureFiltering(true);
  // Members are set only after the last check, so getImage never hands out a picture that failed
  // one.
  picture_ = std::move(picture);
  texture_ = std::move(texture);
  state_ = kReady;
}

// Null for an index out of range. The pointer leads into buttons_, so callers must not delete it.
const SplashButton *SplashAds::getButton(int index) const {
  if (index < 0 || index >= int(buttons_.size()))
    return nullptr;
  return &buttons_[size_t(index)];
}

// Acts only in kReady, so a second call cannot count the same showing twice.
void SplashAds::markShown() {
  if (state_ != kReady)
    return;
  state_ = kShown;
  records_.markShown(chosenName_);
  saveState();
}

// Only the picture goes; the buttons and the chosen name can still be read.
void SplashAds::dismiss() {
  texture_.reset();
  picture_.reset();
  state_ = kFinished;
}

void SplashAds::saveState() {
  if (!records_.save(statePath_))
    KEngine::log("Splash advert: %s not written", statePath_.c_str());
}
