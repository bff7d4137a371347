#pragma once
// Small file operations and the numeric key of profile file names.
#include <string>

// Whether the file can be opened for reading.
bool fileExists(const std::string &path);
// Deletes the file; true when that worked.
bool removeFile(const std::string &path);

// The short numeric key from which profile and settings file names are made:
// a djb2 hash of the text's bytes (taken as signed), reduced to n decimal
// digits and left-padded with '0'. The digits must never change: files already
// stored are found by them.
std::string djb2FileKey(const std::string &text, int n);
