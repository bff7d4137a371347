// SDL_mixer is loaded when the game starts running, not at exec: the
// program does not ask the loader for it, the game's calls reach it once
// loaded, and a library that will not load leaves the game silent with one
// log line.
#include "engine/sdl/KAudioDevice.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KMixerLibrary.h"
#include "tests/engine/EngineLogCapture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>
#include <vector>

namespace {

// The libraries the running program itself names for the loader.
std::vector<std::string> programNeeds() {
  std::vector<std::string> needed;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *out) {
        const ElfW(Dyn) *dynamic = nullptr;
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        if (!dynamic)
          return 1;
        ElfW(Addr) strings = 0;
        for (const ElfW(Dyn) *d = dynamic; d->d_tag != DT_NULL; ++d)
          if (d->d_tag == DT_STRTAB)
            strings = d->d_un.d_ptr;
        // The loader may have made the address absolute already.
        if (strings < info->dlpi_addr)
          strings += info->dlpi_addr;
        for (const ElfW(Dyn) *d = dynamic; d->d_tag != DT_NULL; ++d)
          if (d->d_tag == DT_NEEDED)
            static_cast<std::vector<std::string> *>(out)->push_back(reinterpret_cast<const char *>(strings + d->d_un.d_val));
        return 1; // the program comes first; the rest are its libraries
      },
      &needed);
  return needed;
}

bool mapped(const char *library) {
  void *handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (handle)
    dlclose(handle);
  return handle != nullptr;
}

TEST(KMixerLibraryTest, LoadedWhenTheGameRunsNotAtExec) {
  const std::vector<std::string> needed = programNeeds();
  ASSERT_FALSE(needed.empty());
  bool sdl = false;
  for (const std::string &name : needed) {
    EXPECT_EQ(name.find("SDL2_mixer"), std::string::npos) << name;
    sdl = sdl || name.find("libSDL2-2.0") != std::string::npos;
  }
  EXPECT_TRUE(sdl) << "the list read is not the program's";

  KMixerLibrary::loadAhead();
  EXPECT_TRUE(KMixerLibrary::isLoaded());
  EXPECT_TRUE(mapped("libSDL2_mixer-2.0.so.0"));
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_TRUE(KAudioDevice::open());
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
  EXPECT_EQ(frequency, 44100);
  EXPECT_EQ(channels, 2);
  KMain::shutDownSdl();
}

TEST(KMixerLibraryTest, ALibraryThatWillNotLoadLeavesTheGameSilentWithOneLine) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  KMixerLibrary::useLibraryFile("libSDL2_mixer-not-here.so.0");
  {
    LogCapture log;
    KMixerLibrary::loadAhead();
    EXPECT_FALSE(KAudioDevice::open());
    EXPECT_FALSE(KAudioDevice::open());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("without sound"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("libSDL2_mixer-not-here.so.0"), std::string::npos) << log.lines[0];
  }
  // Every call fails as SDL_mixer's own would, and nothing crashes.
  EXPECT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), -1);
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Mix_LoadWAV("anything.wav"), nullptr);
  EXPECT_EQ(Mix_LoadMUS("anything.ogg"), nullptr);
  EXPECT_EQ(Mix_PlayChannel(-1, nullptr, 0), -1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  KMain::shutDownSdl();

  // The usual library again.
  KMixerLibrary::useLibraryFile(nullptr);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_TRUE(KAudioDevice::open());
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
  KMain::shutDownSdl();
}

} // namespace
