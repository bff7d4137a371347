#pragma once
// Colour text and colour-space conversions. Components are 0..1.
#include <string>

// '1'..'9' and 'a'..'f'; every other character (upper case included) is 0.
int hexDigitValue(char c);

// Six lower-case hexadecimal digits, two each for red, green and blue;
// characters missing from a short text count as 0.
void hexToRgb(const std::string &text, float *r, float *g, float *b);

void hsvToRgb(float h, float s, float v, float *r, float *g, float *b);
void rgbToHsv(float r, float g, float b, float *h, float *s, float *v);
