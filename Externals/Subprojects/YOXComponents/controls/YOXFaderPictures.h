// The pictures of the form fader: the blur of a screen copy and the striped background texture.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// Blurs 32-bit pixels in place and darkens them: a horizontal pass over the buffer as one long
// row (each channel the sum of seven neighbours divided by 8, left neighbours already blurred;
// neighbours past either end repeat the end pixel), a vertical pass likewise over the rows from
// the fourth to the fourth-last, then every byte times 0.7.
void BlurDarken(std::vector<uint8_t>& pixels, int width, int height);

// The background texture: 40 x 40, 8 bits per pixel, diagonal stripes rising to the right, 20
// pixels a period along a row (9 of RGB 102,102,102 and 11 of RGB 117,117,117); it tiles
// seamlessly.
QImage FaderBackground();
