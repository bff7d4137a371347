/*
 * Drives picture loading, masks, read-back, saving and texture lifetime through a real window and
 * its renderer. Tests build small images in memory, write them as PNGs to a temporary folder, load
 * them through the factory, then check size, scale, pixels or log lines. Settings such as hi-res
 * art, half size and mipmapping are set before the load they are meant to affect. Failure tests
 * open a log capture just before the failing call, so that the line count belongs to that call
 * alone. The last two tests delete windows while pictures still exist, which fixes the rule that a
 * texture goes with its renderer.
 */
#include "tests/engine/GraphicTestSupport.h"
#include "engine/sdl/KPictureDecoder.h"

#include <stb_image.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <memory>

using namespace graphictest;

namespace {

// Fixture with a window, a plain view and a temporary folder. Pictures can only be made once the
// base SetUp has run, because the factory works on the window it creates.
class Pictures : public EngineWindowTest {
protected:
  void SetUp() override {
    EngineWindowTest::SetUp();
    window->setClearColor(0, 0, 0, 1);
    window->setWorldView(0, 0, 0, 1, true);
  }
  // The caller owns the new picture. Held in a test's local variable, it is destroyed when the
  // test body ends, before the fixture is torn down.
  std::unique_ptr<KGraphicSDL> picture() { return std::unique_ptr<KGraphicSDL>(KEngine::createGraphic()); }
  // Returns the full path, ready for loadPicture. A failed write is reported here but does not
  // stop the test, so a load failure that follows may only be its consequence.
  std::string write(const std::string &name, const Picture &p) {
    std::string path = dir.file(name);
    EXPECT_TRUE(p.writePng(path));
    return path;
  }
  testsupport::TempDir dir;
};

// A PNG made of the signature and a header chunk claiming the given size.
std::string pngHeaderOnly(uint32_t w, uint32_t h) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // PNG stores integers with the highest byte first: 13 becomes 0, 0, 0, 13.
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
      png.push_back(char((v >> s) & 0xff));
  };
  // Length of the header chunk's data: 4 bytes of width, 4 of height and the 5 single-byte fields
  // appended last.
  be32(13);
  png += "IHDR";
  be32(w);
  be32(h);
  // The explicit length 5 matters: without it the string would end at the first zero byte and the
  // header would be three bytes short.
  png += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA
  be32(0);                                       // checksum, not checked by the decoder
  return png;
}

} // namespace

// The live count is static, so it is compared with its value at the start instead of zero. The
// inner block destroys the picture before the final check, which shows that the destructor takes
// it off the count.
TEST_F(Pictures, FactoryNeedsAWindowAndTracksLivePictures) {
  int before = KGraphicSDL::liveCount();
  {
    auto p = picture();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(KGraphicSDL::liveCount(), before + 1);
    EXPECT_EQ(p->getTexture(), nullptr);
    EXPECT_EQ(p->getWidth(), 0);
    EXPECT_EQ(p->getBlendMode(), 1);
    EXPECT_EQ(p->getSDLBlendMode(), SDL_BLENDMODE_BLEND);
    EXPECT_TRUE(p->getTextureFiltering());
    EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
  }
  EXPECT_EQ(KGraphicSDL::liveCount(), before);
}

// The last argument of Picture is the number of channels. Three and four load; one and two are
// refused with a single log line and no texture. The second load on the same object also shows
// that a new picture replaces the size of the old one.
TEST_F(Pictures, LoadsRgbAndRgbaAndRefusesGrey) {
  Picture rgb(5, 3, 3), rgba(6, 2, 4), grey(4, 4, 1), greyAlpha(4, 4, 2);
  std::string rgbPath = write("rgb.png", rgb), rgbaPath = write("rgba.png", rgba);
  std::string greyPath = write("grey.png", grey), greyAlphaPath = write("greya.png", greyAlpha);

  auto p = picture();
  ASSERT_TRUE(p->loadPicture(rgbPath.c_str()));
  EXPECT_NE(p->getTexture(), nullptr);
  EXPECT_FLOAT_EQ(p->getWidth(), 5);
  EXPECT_FLOAT_EQ(p->getHeight(), 3);
  EXPECT_FLOAT_EQ(p->getPixelWidth(), 5);
  ASSERT_TRUE(p->loadPicture(rgbaPath.c_str()));
  EXPECT_FLOAT_EQ(p->getWidth(), 6);

  for (const std::string &path : {greyPath, greyAlphaPath}) {
    LogCapture log;
    auto q = picture();
    EXPECT_FALSE(q->loadPicture(path.c_str()));
    EXPECT_EQ(q->getTexture(), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Unknown file format: " + path);
  }
}

// Some phones write a chunk of their own before the header: the picture
// still loads, at its true size and with its own pixels.
TEST_F(Pictures, LoadsAPngWithAChunkBeforeItsHeader) {
  Picture phone(7, 5, 3);
  phone.fill(0, 0, 7, 5, {10, 20, 30});
  phone.fill(6, 4, 7, 5, {200, 100, 50});
  const std::string plain = testsupport::readFile(write("plain.png", phone));
  ASSERT_GT(plain.size(), 8u);
  // Chunk layout: a 4-byte length of 5, the type prVt and the data "phone", 13 bytes together. The
  // size is passed explicitly because the string begins with zero bytes.
  std::string chunk("\0\0\0\x05prVtphone", 13);
  // A PNG checksum covers type and data but not the length field, so it skips 4 bytes and takes
  // the remaining 9.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(chunk.data() + 4), 9);
  for (int s = 24; s >= 0; s -= 8)
    chunk.push_back(char((crc >> s) & 0xff));
  const std::string path = dir.file("phone.png");
  // The first 8 bytes are the PNG signature, which must stay in front; the extra chunk goes
  // between it and the real header.
  ASSERT_TRUE(testsupport::writeFile(path, plain.substr(0, 8) + chunk + plain.substr(8)));

  LogCapture log;
  auto p = picture();
  ASSERT_TRUE(p->loadPicture(path.c_str()));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FLOAT_EQ(p->getWidth(), 7);
  EXPECT_FLOAT_EQ(p->getHeight(), 5);
  std::unique_ptr<uint32_t[]> pixels(p->readPixels());
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(fromArgb(pixels[0]), (Rgba{10, 20, 30, 255}));
  // Index 34 is the last pixel, row 4 * width 7 + column 6. Its separate colour would expose a
  // wrong size or row stride.
  EXPECT_EQ(fromArgb(pixels[34]), (Rgba{200, 100, 50, 255}));
}

// The paths mix the folder's own separators with backslashes, so on a system that does not treat a
// backslash as a separator they open only if the loader converts them. Picture and mask paths are
// both tried.
TEST_F(Pictures, BackslashesInDataPathsBecomeSlashes) {
  std::string sub = dir.file("art");
  ASSERT_TRUE(std::filesystem::create_directory(sub));
  Picture p4(4, 4, 4), mask(4, 4, 1);
  p4.writePng(sub + "/pic.png");
  mask.writePng(sub + "/mask.png");
  std::string windowsPath = dir.path() + "\\art\\pic.png";
  auto p = picture();
  EXPECT_TRUE(p->loadPicture(windowsPath.c_str()));
  auto q = picture();
  EXPECT_TRUE(q->loadPictureWithMask(windowsPath.c_str(), (dir.path() + "\\art\\mask.png").c_str()));
}

// The reported width is the pixel width divided by the scale. With hi-res art on, menu.png is
// replaced by its 200-pixel ipad3res_ partner at scale 2, giving 100. Half size sets the scale to
// 0.5 even for the hi-res file, giving 200 / 0.5 = 400. The lone picture has no partner, so it
// falls back to its own 30 pixels at scale 1.
TEST_F(Pictures, HiResAndHalfSizeVariants) {
  Picture normal(100, 10, 4), hiRes(200, 20, 4);
  std::string path = write("menu.png", normal);
  write("ipad3res_menu.png", hiRes);
  Picture lone(30, 6, 4);
  std::string lonePath = write("lone.png", lone);

  struct Case {
    bool hiResArt, halfSize;
    std::string path;
    float width, scale;
  };
  const Case cases[] = {
      {false, false, path, 100, 1.0f},   {true, false, path, 100, 2.0f},      {true, true, path, 400, 0.5f},
      {false, true, path, 200, 0.5f},    {true, false, lonePath, 30, 1.0f},   {true, true, lonePath, 60, 0.5f},
  };
  for (const Case &c : cases) {
    window->setHiResArt(c.hiResArt);
    auto p = picture();
    p->setHalfSize(c.halfSize);
    ASSERT_TRUE(p->loadPicture(c.path.c_str())) << c.path;
    EXPECT_FLOAT_EQ(p->getWidth(), c.width) << c.hiResArt << c.halfSize << c.path;
    EXPECT_FLOAT_EQ(p->getScale(), c.scale) << c.hiResArt << c.halfSize << c.path;
  }
}

TEST_F(Pictures, MaskGivesAlpha) {
  // Picture red; mask grey ramp; the hi-res pair is green with its own mask.
  Picture pic(4, 2, 3), mask(4, 2, 1), hiPic(8, 4, 3), hiMask(8, 4, 4), rgbaMask(4, 2, 4);
  pic.fill(0, 0, 4, 2, {255, 0, 0});
  for (int x = 0; x < 4; ++x) {
    mask.fill(x, 0, x + 1, 2, {uint8_t(x * 80)});
    // Alpha falls as x grows, 200, 150, 100, 50, the reverse of the grey ramp, and the other
    // channels are 7. A mask left from the earlier load or a wrong channel would therefore show.
    rgbaMask.fill(x, 0, x + 1, 2, {uint8_t(200 - x * 50), 7, 7, 7});
  }
  hiPic.fill(0, 0, 8, 4, {0, 255, 0});
  hiMask.fill(0, 0, 8, 4, {33, 99, 99, 99});
  std::string picPath = write("pic.png", pic), maskPath = write("mask.png", mask);
  write("ipad3res_pic.png", hiPic);
  write("ipad3res_mask.png", hiMask);
  std::string rgbaMaskPath = write("rgbamask.png", rgbaMask);

  auto p = picture();
  ASSERT_TRUE(p->loadPictureWithMask(picPath.c_str(), maskPath.c_str()));
  std::unique_ptr<uint32_t[]> pixels(p->readPixels());
  ASSERT_NE(pixels, nullptr);
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(fromArgb(pixels[x]), (Rgba{255, 0, 0, uint8_t(x * 80)})) << x;

  // The first channel of a colour mask is the alpha.
  ASSERT_TRUE(p->loadPictureWithMask(picPath.c_str(), rgbaMaskPath.c_str()));
  pixels.reset(p->readPixels());
  EXPECT_EQ(fromArgb(pixels[3]), (Rgba{255, 0, 0, 50}));

  // The hi-res picture takes the hi-res mask.
  window->setHiResArt(true);
  ASSERT_TRUE(p->loadPictureWithMask(picPath.c_str(), maskPath.c_str()));
  EXPECT_FLOAT_EQ(p->getWidth(), 4);
  EXPECT_FLOAT_EQ(p->getScale(), 2);
  pixels.reset(p->readPixels());
  // Read-back returns real pixels, 8 per row here although the reported width is 4, so index 9 is
  // column 1 of row 1. Alpha 33 is the hi-res mask's first channel.
  EXPECT_EQ(fromArgb(pixels[9]), (Rgba{0, 255, 0, 33}));
}

TEST_F(Pictures, MaskFailures) {
  Picture pic(4, 2, 3), small(3, 2, 1);
  std::string picPath = write("pic.png", pic), smallPath = write("small.png", small);
  struct Case {
    std::string picture, mask, line;
  };
  // The wording tells which file failed: "mask image" for the mask, plain "image" for the picture.
  // Each failure must log exactly one line and leave no texture.
  const Case cases[] = {
      {picPath, smallPath, "Image and mask size don't match: " + picPath},
      {picPath, dir.file("none.png"), "Loading mask image failed: can't fopen"},
      {dir.file("none.png"), smallPath, "Loading image failed: can't fopen"},
  };
  for (const Case &c : cases) {
    LogCapture log;
    auto p = picture();
    EXPECT_FALSE(p->loadPictureWithMask(c.picture.c_str(), c.mask.c_str()));
    EXPECT_EQ(p->getTexture(), nullptr);
    ASSERT_EQ(log.lines.size(), 1u) << c.line;
    EXPECT_EQ(log.lines[0], c.line);
  }
}

TEST_F(Pictures, MipmapHintIsSetAndMaskLoadsSetItBack) {
  Picture pic(2, 2, 4), mask(2, 2, 1);
  std::string picPath = write("pic.png", pic), maskPath = write("mask.png", mask);
  // The hint is global to the process, so it starts from a known "0"; otherwise a value left by
  // another test could satisfy the first check.
  SDL_SetHint("SDL_RENDER_FILTER_MIPMAP", "0");
  auto p = picture();
  p->setMipmapping(true);
  ASSERT_TRUE(p->loadPicture(picPath.c_str()));
  EXPECT_STREQ(SDL_GetHint("SDL_RENDER_FILTER_MIPMAP"), "1");
  // Mipmapping is still switched on for this picture, yet a load with a mask turns the hint off.
  ASSERT_TRUE(p->loadPictureWithMask(picPath.c_str(), maskPath.c_str()));
  EXPECT_STREQ(SDL_GetHint("SDL_RENDER_FILTER_MIPMAP"), "0");
  // Wrap modes are accepted; stock SDL keeps clamping.
  p->setWrapMode(1);
  EXPECT_EQ(p->getWrapMode(), 1);
}

TEST_F(Pictures, FailedReloadKeepsThePictureItHad) {
  Picture a(4, 4, 4), b(8, 2, 4);
  std::string aPath = write("a.png", a), bPath = write("b.png", b);
  std::string broken = dir.file("broken.png");
  std::string bytes = testsupport::readFile(bPath);
  // Half the file can be opened but not decoded, so the loop covers a failure after opening as
  // well as a missing file.
  testsupport::writeFile(broken, bytes.substr(0, bytes.size() / 2));

  auto p = picture();
  ASSERT_TRUE(p->loadPicture(aPath.c_str()));
  SDL_Texture *first = p->getTexture();
  p->setHalfSize(true); // would change the scale of a load that succeeded
  // Each bad file is tried alone, as the picture and as the mask. In the last case the picture
  // itself is good, so nothing may be replaced until the mask has loaded too.
  for (const std::string &bad : {dir.file("missing.png"), broken}) {
    EXPECT_FALSE(p->loadPicture(bad.c_str()));
    EXPECT_FALSE(p->loadPictureWithMask(bad.c_str(), aPath.c_str()));
    EXPECT_FALSE(p->loadPictureWithMask(aPath.c_str(), bad.c_str()));
    EXPECT_EQ(p->getTexture(), first);
    EXPECT_FLOAT_EQ(p->getWidth(), 4);
    EXPECT_FLOAT_EQ(p->getScale(), 1);
  }
  // The kept texture is still alive and drawable.
  int w = 0;
  EXPECT_EQ(SDL_QueryTexture(first, nullptr, nullptr, &w, nullptr), 0);
  EXPECT_EQ(w, 4);
  ASSERT_TRUE(p->loadPicture(bPath.c_str()));
  // Now the half-size setting takes effect: 8 pixels / 0.5 = 16.
  EXPECT_FLOAT_EQ(p->getWidth(), 16);
}

TEST_F(Pictures, CorruptAndAbsurdFilesFailWithOneLine) {
  Picture good(16, 16, 4);
  std::string goodBytes = testsupport::readFile(write("good.png", good));
  struct Case {
    const char *name;
    std::string bytes;
    const char *reason;
  };
  // The two "too large" cases hit different limits. 20000 x 1 has few pixels but too long a side;
  // 10000 x 10000 has acceptable sides but 100,000,000 pixels, above 2^26 = 67,108,864. The cut
  // file keeps the signature and header, 33 bytes, and ends 7 bytes into the next chunk.
  const Case cases[] = {
      {"empty.png", "", "Loading image failed: "},
      {"cut.png", goodBytes.substr(0, 40), "Loading image failed: "},
      {"junk.png", "not a picture at all", "Loading image failed: "},
      {"wide.png", pngHeaderOnly(20000, 1), "Loading image failed: image too large"},
      {"huge.png", pngHeaderOnly(10000, 10000), "Loading image failed: image too large"},
      {"zero.png", pngHeaderOnly(0, 5), "Loading image failed: "},
  };
  for (const Case &c : cases) {
    std::string path = dir.file(c.name);
    testsupport::writeFile(path, c.bytes);
    LogCapture log;
    auto p = picture();
    EXPECT_FALSE(p->loadPicture(path.c_str())) << c.name;
    ASSERT_EQ(log.lines.size(), 1u) << c.name;
    // Finding the text at position 0 makes this a prefix test, since the decoder's own wording
    // after the colon may vary.
    EXPECT_EQ(log.lines[0].rfind(c.reason, 0), 0u) << log.lines[0];
  }
  // The limits themselves.
  KPictureDecoder decoder;
  std::string edge = pngHeaderOnly(16384, 4096); // exactly 2^26 pixels: accepted by the size check
  // Decoding still fails, as there is no image data after the header; only the reason shows that
  // the size was accepted.
  EXPECT_FALSE(decoder.decodeMemory(reinterpret_cast<const unsigned char *>(edge.data()), edge.size(), 4));
  EXPECT_STRNE(decoder.failureReason(), "image too large");
  // One more row gives 2^26 + 16384 pixels, just over the limit.
  std::string over = pngHeaderOnly(16384, 4097);
  EXPECT_FALSE(decoder.decodeMemory(reinterpret_cast<const unsigned char *>(over.data()), over.size(), 4));
  EXPECT_STREQ(decoder.failureReason(), "image too large");
}

TEST_F(Pictures, ReadPixelsCopiesWithoutBlending) {
  // A translucent red pixel and a half-bright opaque one.
  Picture pic(2, 1, 4);
  pic.fill(0, 0, 1, 1, {255, 0, 0, 128});
  pic.fill(1, 0, 2, 1, {10, 100, 200, 255});
  std::string path = write("translucent.png", pic);
  // Both blend modes are tried because a blended copy would scale the translucent red by its
  // alpha, to about 128, instead of returning 255.
  for (int mode : {1, 0}) {
    auto p = picture();
    p->setBlendMode(mode);
    ASSERT_TRUE(p->loadPicture(path.c_str()));
    std::unique_ptr<uint32_t[]> pixels(p->readPixels());
    ASSERT_NE(pixels, nullptr);
    // Pixels are packed as alpha, red, green, blue from the highest byte: alpha 128 is 0x80, and
    // 10, 100, 200 are 0A, 64, C8.
    EXPECT_EQ(pixels[0], 0x80FF0000u) << "mode " << mode;
    EXPECT_EQ(pixels[1], 0xFF0A64C8u) << "mode " << mode;
    std::unique_ptr<uint32_t[]> grabbed(p->grabPixels());
    EXPECT_EQ(grabbed[0], 0x80FF0000u);
    // The picture keeps its own blend mode.
    SDL_BlendMode sdlMode;
    // Asked of SDL itself after both reads, so a mode changed for the copy and not put back would
    // show.
    SDL_GetTextureBlendMode(p->getTexture(), &sdlMode);
    EXPECT_EQ(sdlMode, mode == 0 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  }
}

// The format numbers are 3 for PNG, 1 for JPEG and 0 for BMP; 2 is refused. Only the PNG is
// compared in full, 3 * 2 pixels of 4 bytes, including the pixel with alpha 100. The others are
// recognised by their first two bytes.
TEST_F(Pictures, SaveAsFileWritesPngJpegAndBmp) {
  Picture pic(3, 2, 4);
  pic.fill(0, 0, 3, 2, {20, 40, 60, 255});
  pic.fill(0, 0, 1, 1, {255, 0, 0, 100});
  std::string path = write("src.png", pic);
  auto p = picture();
  p->setBlendMode(0);
  ASSERT_TRUE(p->loadPicture(path.c_str()));

  std::string pngPath = dir.file("out.png");
  ASSERT_TRUE(p->saveAsFile(pngPath.c_str(), 3));
  int w = 0, h = 0, n = 0;
  unsigned char *back = stbi_load(pngPath.c_str(), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 24), pic.bytes);
  stbi_image_free(back);

  // The BMP path uses a backslash and is read back with the normal separator, so saving must
  // convert paths as loading does.
  std::string jpgPath = dir.file("out.jpg"), bmpPath = dir.path() + "\\out.bmp";
  ASSERT_TRUE(p->saveAsFile(jpgPath.c_str(), 1));
  ASSERT_TRUE(p->saveAsFile(bmpPath.c_str(), 0));
  EXPECT_EQ(testsupport::readFile(jpgPath).substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(testsupport::readFile(dir.file("out.bmp")).substr(0, 2), "BM");

  std::string other = dir.file("out.tga");
  EXPECT_FALSE(p->saveAsFile(other.c_str(), 2));
  EXPECT_TRUE(testsupport::readFile(other).empty());
  // A folder that does not exist: nothing written, failure reported.
  EXPECT_FALSE(p->saveAsFile(dir.file("no/such/folder.png").c_str(), 3));
}

TEST_F(Pictures, ArrayPicturesAndFreeing) {
  std::vector<uint32_t> pixels(4 * 2);
  uint8_t *bytes = reinterpret_cast<uint8_t *>(pixels.data());
  // Bytes are written in red, green, blue, alpha order, and alpha grows by 30 per pixel, so pixel
  // 5 must come back with 150.
  for (size_t i = 0; i < pixels.size(); ++i) {
    bytes[i * 4] = 255;
    bytes[i * 4 + 1] = 255;
    bytes[i * 4 + 2] = 255;
    bytes[i * 4 + 3] = uint8_t(i * 30);
  }
  auto p = picture();
  ASSERT_TRUE(p->makePictureFromArray(pixels.data(), 4, 2, true, false, 0, 0));
  // The picture hands back the caller's own pointer, not a copy. The vector is declared before the
  // picture and so outlives it.
  EXPECT_EQ(p->getSourceArray(), pixels.data());
  EXPECT_FLOAT_EQ(p->getWidth(), 4);
  std::unique_ptr<uint32_t[]> back(p->readPixels());
  EXPECT_EQ(fromArgb(back[5]), (Rgba{255, 255, 255, 150}));

  LogCapture log;
  // A null array fails with one log line and keeps the texture made before.
  EXPECT_FALSE(p->makePictureFromArray(nullptr, 4, 2, false, false, 0, 0));
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_NE(p->getTexture(), nullptr);

  p->freePicture();
  EXPECT_EQ(p->getTexture(), nullptr);
  EXPECT_EQ(p->getWidth(), 0);
  EXPECT_EQ(p->getPixelHeight(), 0);
  // Freeing twice is allowed; afterwards reading gives null and saving fails.
  p->freePicture();
  EXPECT_EQ(p->readPixels(), nullptr);
  EXPECT_FALSE(p->saveAsFile(dir.file("empty.png").c_str(), 3));
}

TEST_F(Pictures, SettingsAndStubs) {
  auto p = picture();
  // Components are clamped to 0..1, multiplied by 255 and cut down, not rounded: 0.5 gives 127.5
  // and is stored as 127.
  p->setColor(2, -1, 0.5f, 1.5f);
  // This points into the picture's own bytes, so the checks after later setColor and resetColor
  // calls see the new values through the same pointer.
  const uint8_t *c = p->getColorBytes();
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 127);
  EXPECT_EQ(c[3], 255);
  EXPECT_FLOAT_EQ(p->getAlpha(), 1.0f);
  // Either side of the first step: 0.004 * 255 = 1.02 gives 1, while 0.0039 * 255 = 0.9945 gives
  // 0.
  p->setColor(0.004f, 0.0039f, 1.0f, -3);
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 255);
  EXPECT_EQ(c[3], 0);
  EXPECT_FLOAT_EQ(p->getAlpha(), 0.0f);
  p->resetColor();
  // The bitwise AND is 255 only if all four bytes are 255.
  EXPECT_EQ(c[0] & c[1] & c[2] & c[3], 255);
  EXPECT_EQ(KGraphicSDL::colorByte(std::nanf("")), 0);

  Picture pic(2, 2, 4);
  ASSERT_TRUE(p->loadPicture(write("p.png", pic).c_str()));
  struct Step {
    int mode;
    SDL_BlendMode sdl;
  };
  // An unknown mode is stored but leaves SDL where it was.
  for (Step s : {Step{0, SDL_BLENDMODE_ADD}, Step{2, SDL_BLENDMODE_ADD}, Step{1, SDL_BLENDMODE_BLEND}}) {
    p->setBlendMode(s.mode);
    EXPECT_EQ(p->getBlendMode(), s.mode);
    EXPECT_EQ(p->getSDLBlendMode(), s.sdl);
    SDL_BlendMode actual;
    SDL_GetTextureBlendMode(p->getTexture(), &actual);
    EXPECT_EQ(actual, s.sdl);
  }
  p->setTextureFiltering(false);
  SDL_ScaleMode scale;
  SDL_GetTextureScaleMode(p->getTexture(), &scale);
  EXPECT_EQ(scale, SDL_ScaleModeNearest);

  LogCapture log;
  EXPECT_FALSE(p->loadPictureFromPtr("x", nullptr, 0, false, false, false, 0, 0));
  EXPECT_FALSE(p->isRenderTargetLost());
  EXPECT_EQ(p->getSurfaceWidth(), 0);
  EXPECT_FLOAT_EQ(p->get3dUDivider(), 1.0f);
  p->plotPixel(1, 1, 1, 1, 1, 0); // silent with no alpha
  p->plotPixel(1, 1, 1, 1, 1, 1);
  EXPECT_FALSE(p->getFalse());
  // Five lines with plotPixel's last: the call with zero alpha and getFalse add none.
  ASSERT_EQ(log.lines.size(), 5u);
  EXPECT_EQ(log.lines[0], "!!!KGraphicSDL::loadPictureFromPtr stub.");
  EXPECT_EQ(log.lines[4], "!!!KGraphicSDL::plotPixel stub.");
}

// The window is deleted before the pictures (as the shell's shut-down
// does): the pictures must not free textures the renderer already freed.
TEST_F(Pictures, WindowDeletedBeforePictures) {
  Picture pic(4, 4, 4);
  std::string path = write("p.png", pic);
  // The four pictures cover a loaded file, a render target, an array and one that never had a
  // texture. Raw pointers let the test delete them explicitly after the window.
  KGraphicSDL *loaded = KEngine::createGraphic();
  KGraphicSDL *target = KEngine::createGraphic();
  KGraphicSDL *empty = KEngine::createGraphic();
  std::vector<uint32_t> array(16, 0xffffffffu);
  KGraphicSDL *fromArray = KEngine::createGraphic();
  ASSERT_TRUE(loaded->loadPicture(path.c_str()));
  ASSERT_TRUE(target->makeRenderTarget(8, 8, false, false, false));
  ASSERT_TRUE(fromArray->makePictureFromArray(array.data(), 4, 4, false, false, 0, 0));

  delete window;
  // Cleared so that the fixture does not keep a pointer to the deleted window.
  window = nullptr;
  for (KGraphicSDL *p : {loaded, target, fromArray, empty}) {
    EXPECT_EQ(p->getTexture(), nullptr);
    EXPECT_EQ(p->getWidth(), 0);
    // Drawing and freeing after the window is gone do nothing.
    p->blitAlphaRectFx(0, 0, 4, 4, 0, 0, 0, 1, 1, false, false, 0, 0);
    p->fillRect(0, 0, 4, 4, 1, 1, 1, 1);
    p->freePicture();
  }
  // Settings may still be changed without a texture; they must not reach for the freed one.
  loaded->setBlendMode(0);
  loaded->setTextureFiltering(false);
  EXPECT_FALSE(loaded->loadPicture(path.c_str())); // no renderer any more
  delete loaded;
  delete target;
  delete fromArray;
  delete empty;
}

// A picture loaded under a replaced window belongs to the new renderer;
// deleting the old window leaves it alone.
TEST_F(Pictures, OnlyTheDyingRenderersTexturesAreReleased) {
  Picture pic(4, 4, 4);
  std::string path = write("p.png", pic);
  KWindowSDL *second = KEngine::createWindow();
  ASSERT_TRUE(second->createGameWindow(32, 32, 32, true, "second"));
  // Made after the second window, so its texture belongs to that window's renderer.
  auto p = picture();
  ASSERT_TRUE(p->loadPicture(path.c_str()));
  KWindowSDL *probe = KEngine::createWindow(0, 1);
  probe->createGameWindow(16, 16, 32, true, "probe");
  // Two windows die before the picture's own, one newer and one older than it, and neither may
  // take its texture.
  delete probe;
  delete window;
  window = second;
  EXPECT_NE(p->getTexture(), nullptr);
  delete second;
  window = nullptr;
  // Only the deletion of its own window clears the texture. The picture itself is destroyed at the
  // end of the test, with no window left.
  EXPECT_EQ(p->getTexture(), nullptr);
}
