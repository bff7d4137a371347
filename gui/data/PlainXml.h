#pragma once
// A quick reader for the plain XML the game's own files are made of:
// elements with quoted attribute values, white space between them and an
// optional declaration first. It builds the same TinyXML tree TinyXML's own
// parser would, several times faster, and gives up on anything else (text,
// comments, entities, bytes beyond ASCII...), which TinyXML then reads.
#include <string>

class TiXmlDocument;

// Fills an empty document and returns true, or returns false with the
// document emptied again.
bool parsePlainXml(const std::string &text, TiXmlDocument &document);
