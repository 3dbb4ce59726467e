#pragma once

#include <string>

// The size of a PNG picture from its header, without decoding it (headless runs need the size
// of a sprite, never its pixels). False with the reason when the file is missing or no PNG.
bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error);
