#!/usr/bin/env bash
# Writes the picture files the image decoder tests compare against
# stb_image, made by an independent encoder (ImageMagick), plus the seed
# corpora of the decoder fuzz targets. Run once by hand; the outputs are
# committed so the test run needs no ImageMagick.
#   apt-get install imagemagick libsdl2-tests
set -euo pipefail
cd "$(dirname "$0")/.."
convert=/usr/bin/convert   # the real ImageMagick, not a stand-in
out=tests/engine/data/images
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Odd sizes so row padding and partial bytes matter.
"$convert" -size 37x23 gradient:red-blue \
  -fill yellow -draw "circle 18,11 18,3" -fill green -draw "rectangle 2,2 9,20" \
  -fill white -draw "line 0,22 36,0" -depth 8 "$tmp/src.png"
# The same with a soft alpha channel and a fully transparent corner.
"$convert" "$tmp/src.png" \( -size 37x23 gradient:white-black \) -compose CopyOpacity -composite \
  -fill none -draw "color 0,0 point" -region 6x5+0+0 -alpha transparent +region -depth 8 "$tmp/alpha.png"
"$convert" "$tmp/src.png" -colors 16 "$tmp/pal16.png"
"$convert" "$tmp/src.png" -colors 200 "$tmp/pal200.png"

# BMP: 1-bit, 4-bit, 8-bit, RLE8 (with an uncompressed twin for the
# reference decode), 24-bit, 32-bit with alpha, 16-bit 5-6-5 and 5-5-5.
"$convert" "$tmp/src.png" -monochrome BMP3:"$out/mono.bmp"
"$convert" "$tmp/src.png" -colors 16 -type palette -compress None BMP3:"$out/pal4.bmp"
"$convert" "$tmp/pal200.png" -type palette -compress None BMP3:"$out/pal8.bmp"
"$convert" "$tmp/pal200.png" -type palette -compress RLE BMP3:"$out/rle8.bmp"
"$convert" "$tmp/src.png" -type truecolor BMP3:"$out/rgb24.bmp"
"$convert" "$tmp/alpha.png" -type truecoloralpha BMP:"$out/rgba32.bmp"
"$convert" "$tmp/src.png" -type truecolor -define bmp:subtype=RGB565 BMP:"$out/rgb565.bmp"
"$convert" "$tmp/src.png" -type truecolor -define bmp:subtype=RGB555 BMP:"$out/rgb555.bmp"

# TGA: RLE from the bottom and from the top, colour-mapped RLE, 32-bit RLE
# and plain 24-bit.
"$convert" "$tmp/src.png" -compress RLE "$out/rle.tga"
"$convert" "$tmp/src.png" -compress RLE -orient TopLeft "$out/rle-topleft.tga"
"$convert" "$tmp/pal200.png" -type palette -compress RLE "$out/pal-rle.tga"
"$convert" "$tmp/alpha.png" -compress RLE "$out/rgba-rle.tga"
"$convert" "$tmp/src.png" -compress None "$out/rgb.tga"

# GIF: plain and interlaced.
"$convert" "$tmp/src.png" "$out/plain.gif"
"$convert" "$tmp/src.png" -interlace GIF "$out/interlaced.gif"

# PNG: palette, palette with tRNS, grey 8-bit and 2-bit, grey with tRNS,
# RGB with tRNS, 16-bit RGB and RGBA, grey with alpha, interlaced RGBA.
"$convert" "$tmp/pal16.png" -define png:exclude-chunks=date,time PNG8:"$out/palette.png"
"$convert" "$tmp/alpha.png" -channel A -threshold 50% +channel -define png:exclude-chunks=date,time PNG8:"$out/palette-trns.png"
"$convert" "$tmp/src.png" -colorspace gray -define png:color-type=0 -define png:bit-depth=8 -define png:exclude-chunks=date,time "$out/grey.png"
"$convert" "$tmp/src.png" -colorspace gray -depth 2 -define png:color-type=0 -define png:bit-depth=2 -define png:exclude-chunks=date,time "$out/grey2.png"
"$convert" "$tmp/src.png" -colorspace gray -transparent white -define png:color-type=0 -define png:bit-depth=8 -define png:exclude-chunks=date,time "$out/grey-trns.png"
"$convert" "$tmp/src.png" -transparent green -define png:color-type=2 -define png:exclude-chunks=date,time "$out/rgb-trns.png"
"$convert" "$tmp/src.png" -depth 16 -define png:exclude-chunks=date,time PNG48:"$out/rgb16.png"
"$convert" "$tmp/alpha.png" -depth 16 -define png:exclude-chunks=date,time PNG64:"$out/rgba16.png"
"$convert" "$tmp/alpha.png" -colorspace gray -define png:color-type=4 -define png:exclude-chunks=date,time "$out/grey-alpha.png"
"$convert" "$tmp/alpha.png" -interlace PNG -define png:exclude-chunks=date,time PNG32:"$out/interlaced.png"

# JPEG: colour (4:4:4 and 4:2:0), progressive, grey, and CMYK (refused).
"$convert" "$tmp/src.png" -quality 90 -sampling-factor 1x1 "$out/colour444.jpg"
"$convert" "$tmp/src.png" -quality 85 -sampling-factor 2x2 "$out/colour420.jpg"
"$convert" "$tmp/src.png" -quality 85 -interlace JPEG "$out/progressive.jpg"
"$convert" "$tmp/src.png" -colorspace gray -type grayscale -quality 90 "$out/grey.jpg"
"$convert" "$tmp/src.png" -colorspace CMYK -quality 90 "$out/cmyk.jpg"

# SDL's own test pictures (zlib licence, like SDL): 4-bit, 8-bit and two
# 32-bit bit-field layouts.
sdl=/usr/libexec/installed-tests/SDL2
for f in icon.bmp button.bmp axis.bmp testgles2_sdf_img_normal.bmp; do
  cp "$sdl/$f" "$out/sdl-$f"
done

# Fuzz seeds: a few of the small files per decoder, plus a CgBI picture.
for pair in "kimage_bmp:mono.bmp pal4.bmp rle8.bmp rgb565.bmp sdl-icon.bmp" \
            "kimage_gif:plain.gif interlaced.gif" \
            "kimage_tga:rle.tga rle-topleft.tga pal-rle.tga rgb.tga" \
            "kimage_png:palette.png palette-trns.png grey2.png rgb16.png interlaced.png" \
            "kimage_jpg:colour420.jpg progressive.jpg grey.jpg"; do
  name=${pair%%:*}
  mkdir -p "fuzz/corpus/$name"
  for f in ${pair#*:}; do cp "$out/$f" "fuzz/corpus/$name/"; done
done
python3 - "$tmp/src.png" fuzz/corpus/kimage_png/cgbi.png <<'PY'
# A small CgBI file: premultiplied BGRA, raw deflate, CgBI chunk first.
import struct, sys, zlib
w, h = 7, 5
rows = b""
for y in range(h):
    rows += b"\0"
    for x in range(w):
        r, g, b, a = (x * 36) & 255, (y * 50) & 255, 200, (x * 40 + y * 8) & 255
        rows += bytes([b * a // 255, g * a // 255, r * a // 255, a])
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
c = zlib.compressobj(9, zlib.DEFLATED, -15)
raw = c.compress(rows) + c.flush()
data = (b"\x89PNG\r\n\x1a\n" + chunk(b"CgBI", b"\x50\x00\x20\x06")
        + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", raw) + chunk(b"IEND", b""))
open(sys.argv[2], "wb").write(data)
PY
ls -l "$out"
