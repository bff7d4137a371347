// The bare side of the start-up benchmark, as a whole process: SDL opens
// a window of the game's size, the files the game reads at start-up are
// read, its pictures decoded with the same decoder (stb_image) and made into
// textures, one frame is presented, and the process ends.
//
//   bench_startup_bare LIST [--report]
// LIST: "window W H", then "file PATH" and "picture PATH" lines (written
// by bench_startup). --report prints what was done, for the check that
// both sides do the same work.
#include <SDL.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readWhole(const std::string &path, std::vector<unsigned char> &out) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  unsigned char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0)
    out.insert(out.end(), block, block + n);
  std::fclose(f);
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2)
    return 2;
  const bool report = argc > 2 && std::strcmp(argv[2], "--report") == 0;
  std::ifstream list(argv[1]);
  int width = 0, height = 0;
  std::vector<std::string> files, pictures;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream in(line);
    std::string kind, rest;
    in >> kind;
    std::getline(in >> std::ws, rest);
    if (kind == "window")
      std::sscanf(rest.c_str(), "%d %d", &width, &height);
    else if (kind == "file")
      files.push_back(rest);
    else if (kind == "picture")
      pictures.push_back(rest);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) < 0)
    return 1;
  SDL_Window *window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer)
    return 1;
  size_t bytes = 0;
  for (const std::string &path : files) {
    std::vector<unsigned char> data;
    if (readWhole(path, data))
      bytes += data.size();
  }
  int decoded = 0;
  unsigned long long pixelSum = 0;
  std::vector<SDL_Texture *> textures;
  for (const std::string &path : pictures) {
    std::vector<unsigned char> data;
    if (!readWhole(path, data))
      continue;
    int w = 0, h = 0, channels = 0;
    unsigned char *pixels = stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &channels, 0);
    if (!pixels)
      continue;
    ++decoded;
    const size_t size = size_t(w) * size_t(h) * size_t(channels);
    for (size_t i = 0; i < size; i += 97)
      pixelSum += pixels[i];
    const bool rgb = channels == 3;
    if (channels == 3 || channels == 4) {
      SDL_Texture *t = SDL_CreateTexture(renderer, rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ABGR8888,
                                         SDL_TEXTUREACCESS_STATIC, w, h);
      if (t) {
        SDL_UpdateTexture(t, nullptr, pixels, w * channels);
        textures.push_back(t);
      }
    }
    stbi_image_free(pixels);
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  if (report)
    std::printf("window %dx%d, %zu files, %zu bytes, %d pictures decoded (sum %llu), %zu textures\n", width, height,
                files.size(), bytes, decoded, pixelSum, textures.size());
  std::fflush(stdout);
  // Ends at its first frame, as the game told to does.
  std::_Exit(0);
}
