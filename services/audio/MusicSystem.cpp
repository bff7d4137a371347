/*
 * Keeps one music stream going, driven by update. Each tick advances a running fade, drops the
 * stream when the fade is over, and then, while active, lets keepMusicGoing start a track if none
 * is playing. chooseSong picks from the allowed list and startTrack replaces the stream. The
 * current position outlives a dropped stream, so the choice after a fade still avoids the song
 * that was faded out.
 */
#include "services/audio/MusicSystem.h"

#include "engine/platform/KRandom.h"
#include "engine/sdl/KSound.h"
#include "engine/src/generic/KEngine.h"
#include "gui/app/AppFolders.h"
#include "services/audio/AudioVolume.h"
#include "world/level/MultiLevel.h"

#include <algorithm>

namespace {

MusicSystem *g_instance = nullptr;

// The index in the table is the track number used everywhere else, so reordering entries changes
// what stored track numbers mean.
struct TrackInfo {
  const char *file;
  const char *song;
  double volumeFactor;
};

// No track file is named with the letter c.
const TrackInfo kTrackInfo[MusicSystem::kTracks] = {
    {"a.ogg", "redcat", 0.9},  {"b.ogg", "meditation", 0.9},  {"d.ogg", "sparky", 1.0},
    {"e.ogg", "2oclock", 0.9}, {"f.ogg", "boulangerie", 1.0}, {"g.ogg", "muito", 0.8},
};

bool validTrack(int track) { return track >= 0 && track < MusicSystem::kTracks; }

} // namespace

MusicSystem *MusicSystem::getInstance() {
  if (!g_instance)
    g_instance =
        new MusicSystem(AppFolders::getInstance()->getSoundsFolder(), AudioVolume::musicSetting());
  return g_instance;
}

MusicSystem *MusicSystem::peekInstance() { return g_instance; }

// The pointer is cleared so that peekInstance reports none and a later getInstance builds a new
// system.
void MusicSystem::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

MusicSystem::MusicSystem(const std::string &soundsFolder, double volume) : volume_(volume) {
  for (int t = 0; t < kTracks; ++t) {
    tracks_[t].path = soundsFolder + kTrackInfo[t].file;
    tracks_[t].volumeFactor = kTrackInfo[t].volumeFactor;
    KSound::preloadMusic(tracks_[t].path.c_str());
    // Position t holds track t. keepMusicGoing depends on this, because chooseSong returns an
    // entry of allowed_, a track number, which is then used as an index into songList_.
    songList_.push_back(t);
  }
}

MusicSystem::~MusicSystem() { dropSound(); }

void MusicSystem::dropSound() {
  if (sound_)
    sound_->stopStream();
  sound_.reset();
}

void MusicSystem::addAllowedSong(int track) {
  if (!validTrack(track)) {
    KEngine::log("MusicSystem: no track %d", track);
    return;
  }
  // Duplicates are kept, and a track listed twice is drawn more often by the random choice.
  allowed_.push_back(track);
}

void MusicSystem::clearAllowedSongs() { allowed_.clear(); }

int MusicSystem::getSongIndex(const std::string &name) {
  for (int t = 0; t < kTracks; ++t)
    if (name == kTrackInfo[t].song)
      return t;
  return -1;
}

bool MusicSystem::addLevelSong(MultiLevel &level, const std::string &name) {
  const int track = getSongIndex(name);
  if (!validTrack(track)) {
    KEngine::log("MusicSystem: no song named \"%.64s\"", name.c_str());
    return true;
  }
  return level.addMusicTrack(track);
}

std::string MusicSystem::getSongName(int track) {
  return validTrack(track) ? kTrackInfo[track].song : "none";
}

// Only stores the value; a playing stream takes it up at the next fade step, while refreshVolume
// sets the stream at once.
void MusicSystem::setVolume(double volume) { volume_ = volume; }

void MusicSystem::refreshVolume() {
  volume_ = AudioVolume::musicSetting();
  if (sound_)
    sound_->setVolume(AudioVolume::music(volume_));
}

void MusicSystem::fadeOut(double seconds) {
  if (seconds > 0.0) {
    fadeDuration_ = seconds;
    fadeElapsed_ = 0.0;
    return;
  }
  dropSound();
  fadeDuration_ = 0.0;
  fadeElapsed_ = 0.0;
}

void MusicSystem::update(double step) {
  if (fadeDuration_ > 0.0) {
    fadeElapsed_ += step;
    // With a fade of 2 seconds and 0.5 elapsed, p is 0.75. The clamp keeps a step that overshoots
    // the end from giving a negative volume.
    double p = std::clamp(1.0 - fadeElapsed_ / fadeDuration_, 0.0, 1.0);
    if (sound_)
      sound_->setVolume(AudioVolume::music(p * volume_));
    if (fadeElapsed_ >= fadeDuration_) {
      dropSound();
      fadeDuration_ = 0.0;
      fadeElapsed_ = 0.0;
    }
  }
  // Runs after the fade, so while active a new track can start in the same tick that dropped the
  // old one.
  if (active_)
    keepMusicGoing();
}

void MusicSystem::startTrack(int track, bool loop) {
  if (!validTrack(track)) {
    KEngine::log("MusicSystem: no track %d", track);
    return;
  }
  // A request for the track already playing leaves it untouched, including its loop mode and any
  // fade in progress.
  if (sound_ && sound_->isPlaying() && track == currentTrack_)
    return;
  currentTrack_ = track;
  auto it = std::find(songList_.begin(), songList_.end(), track);
  currentPosition_ = it == songList_.end() ? -1 : static_cast<int>(it - songList_.begin());

  sound_.reset(new KSound());
  sound_->setVolume(AudioVolume::music(volume_));
  // A track that did not load plays nothing and counts as ended, so the
  // next update moves on; it is reported the first time only.
  if (!missing_[track]) {
    if (sound_->selectMusic(tracks_[track].path.c_str()))
      sound_->playStream(loop);
    else
      missing_[track] = true;
  }
  // A fade left over from the previous track would otherwise silence and drop the new one.
  fadeDuration_ = 0.0;
  fadeElapsed_ = 0.0;
}

int MusicSystem::chooseSong(int current) const {
  int n = static_cast<int>(allowed_.size());
  if (n == 0)
    return -1;
  if (n == 1)
    return allowed_[0];
  if (current >= 0 && current < static_cast<int>(songList_.size())) {
    int track = songList_[static_cast<size_t>(current)];
    // Finds the current track's last entry and steps 1 to n - 1 places on, wrapping round. With
    // allowed 0, 2, 4 and track 2 current, a is 1 and k is 1 or 2, giving track 4 or 0 but not 2.
    for (int a = n - 1; a >= 0; --a) {
      if (allowed_[static_cast<size_t>(a)] == track) {
        int k = 1 + KRandom::next() % (n - 1);
        return allowed_[static_cast<size_t>((a + k) % n)];
      }
    }
  }
  return allowed_[static_cast<size_t>(KRandom::next() % n)];
}

void MusicSystem::keepMusicGoing() {
  // Saved before startTrack overwrites the current position.
  if (currentPosition_ != -1)
    lastPosition_ = currentPosition_;
  if (!sound_) {
    int position = chooseSong(lastPosition_ == -1 ? -1 : currentPosition_);
    if (position < 0)
      return;
    startTrack(songList_[static_cast<size_t>(position)], false);
    forceNewSong_ = false;
    return;
  }
  if (sound_->isPlaying())
    return;
  if (currentPosition_ == -1)
    currentPosition_ = 0;
  // A forced new song overrides repeating once: the flag is cleared after the start, but stays set
  // when no song is allowed.
  if (!repeatSameSong_ || forceNewSong_) {
    int position = chooseSong(currentPosition_);
    if (position < 0)
      return;
    startTrack(songList_[static_cast<size_t>(position)], false);
    forceNewSong_ = false;
  } else {
    startTrack(currentTrack_, false);
  }
}
