#pragma once
// A recording fake below KSound: the test program links SDL_mixer's calls
// through --wrap (tests/services/CMakeLists.txt), so the real KSound runs
// over it unchanged. While a FakeMixer::Scope is alive the device counts as
// open, samples and music "load" from any existing file, channels play
// until the test ends them and every call is recorded. Outside a scope the
// calls go to SDL_mixer itself.
#include <string>
#include <vector>

namespace FakeMixer {

class Scope {
public:
  Scope();
  ~Scope();
  Scope(const Scope &) = delete;
  Scope &operator=(const Scope &) = delete;
};

// Calls in order, such as "play 3 boom.wav loops=0", "volume 3 32",
// "halt 3", "music play a.ogg loops=1", "music volume 70", "music halt".
const std::vector<std::string> &calls();
void clearCalls();

bool isPlaying(int channel);
// 0..128 as SDL_mixer keeps it.
int volume(int channel);
// The file name (no folder) of the sample on the channel, "" when none.
std::string sample(int channel);
int loops(int channel);
// Channels playing that file name, lowest first.
std::vector<int> channelsPlaying(const std::string &fileName);
// The sample ends by itself (the channel-finished callback runs).
void finish(int channel);

bool isMusicPlaying();
// File name of the music last started.
std::string music();
int musicVolume();
int musicLoops();
// The music ends by itself.
void finishMusic();

} // namespace FakeMixer
