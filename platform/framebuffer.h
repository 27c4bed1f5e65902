// Inside the platform layer: direct access to the framebuffer for the text drawing, the
// PNG writer and the backends that present it.
#pragma once

#include <cstdint>

// A rectangle in absolute screen pixels, both corners included; empty when x1 > x2.
struct ClipRect {
  int x1, y1, x2, y2;
};

// Where drawing may write now: the screen, narrowed to the viewport when it clips.
ClipRect FramebufferClip();
// The viewport's top-left corner, the origin of drawing coordinates.
int FramebufferOriginX();
int FramebufferOriginY();
// Writes the current colour into one pixel in the current write mode.
void FramebufferPut(uint8_t* pixel);
// The first pixel of row y (0 <= y < height).
uint8_t* FramebufferRow(int y);
// The size of the last graphics mode (kept in text mode, so the last picture can be shot).
int FramebufferWidth();
int FramebufferHeight();
