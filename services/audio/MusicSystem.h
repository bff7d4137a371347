#pragma once
// The level music: six tracks played one at a time as the engine's music
// stream. A level allows some of them; the system starts a random allowed
// track, moves on to another when it ends and fades out when the level is
// left. Fades advance by the game step.
#include <memory>
#include <string>
#include <vector>

class KSound;
class MultiLevel;

struct MusicTrack {
  std::string path;
  // Carried with the track; playback does not use it.
  double volumeFactor = 1.0;
};

class MusicSystem {
public:
  static constexpr int kTracks = 6;

  // Created on first use from the sounds folder, at the music volume.
  static MusicSystem *getInstance();
  static MusicSystem *peekInstance();
  static void destroyInstance();

  // Preloads the six tracks of soundsFolder (ending in '/').
  MusicSystem(const std::string &soundsFolder, double volume);
  ~MusicSystem();
  MusicSystem(const MusicSystem &) = delete;
  MusicSystem &operator=(const MusicSystem &) = delete;

  // Track numbers outside 0..5 are refused (logged).
  void addAllowedSong(int track);
  void clearAllowedSongs();
  const std::vector<int> &getAllowedSongs() const { return allowed_; }
  void setActive(bool on) { active_ = on; }
  void setForceNewSong(bool on) { forceNewSong_ = on; }
  void setRepeatSameSong(bool on) { repeatSameSong_ = on; }
  bool isActive() const { return active_; }
  bool isForceNewSong() const { return forceNewSong_; }
  bool isRepeatSameSong() const { return repeatSameSong_; }

  // The track of that song name (exact match), -1 when none.
  static int getSongIndex(const std::string &name);
  // The song name of track 0..5, "none" otherwise.
  static std::string getSongName(int track);
  // Appends the track of the song name to the level's music list; a name
  // no track has is refused (logged with the name). False only when the
  // list is full.
  static bool addLevelSong(MultiLevel &level, const std::string &name);

  // Takes the music volume setting again.
  void refreshVolume();
  void setVolume(double volume);
  double getVolume() const { return volume_; }
  // To silence in seconds, then the track is dropped (at once when <= 0).
  void fadeOut(double seconds);
  bool isFading() const { return fadeDuration_ > 0.0; }
  // The fade step, then keepMusicGoing while active; once per update tick.
  void update(double step);

  // Starts track t from its beginning unless it is already playing; tracks
  // outside 0..5 are refused.
  void startTrack(int track, bool loop);
  // A song-list position from the allowed songs: a random entry, but never
  // the last entry holding the track at position current (-1: none) while
  // there are others; -1 when no song is allowed.
  int chooseSong(int current) const;
  // Starts the next track when none plays.
  void keepMusicGoing();

  int getCurrentTrack() const { return currentTrack_; }
  int getCurrentPosition() const { return currentPosition_; }
  int getLastPosition() const { return lastPosition_; }
  bool hasSound() const { return sound_ != nullptr; }
  const MusicTrack &getTrack(int track) const { return tracks_[track]; }

private:
  void dropSound();

  std::unique_ptr<KSound> sound_;
  int currentTrack_ = -1;
  int currentPosition_ = -1;
  int lastPosition_ = -1;
  MusicTrack tracks_[kTracks];
  // Tracks whose stream could not be selected once; not tried again, so a
  // missing file is reported once rather than on every update.
  bool missing_[kTracks] = {};
  std::vector<int> songList_;
  double volume_ = 0.0;
  double fadeDuration_ = 0.0;
  double fadeElapsed_ = 0.0;
  std::vector<int> allowed_;
  bool active_ = false;
  bool forceNewSong_ = false;
  bool repeatSameSong_ = false;
};
