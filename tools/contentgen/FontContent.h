#pragma once
// The font files of the font table: copies of Debian's DejaVu fonts (and a
// CJK font for the Japanese slot) under the names the game opens.
namespace contentgen {

class Content;

void writeFontContent(Content &content);

} // namespace contentgen
