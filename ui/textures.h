// The texture, flat and sprite viewers.
#pragma once

#include <cstdint>
#include <string>

// Browses the sprites, starting at `spriteName` when given; x, y negative centre the box.
void ChooseSprite(int16_t x, int16_t y, const char* title, std::string& spriteName);
