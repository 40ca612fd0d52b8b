// The preview scene of the colour scheme editor: a miniature waveform display (grid, range
// marker, centre line, analog and digital waveforms, selection, boundaries, cursors and a
// marker caption) drawn in the fourteen colours of a scheme.
#pragma once

#include "platform/vcl/Colors.h"

#include <QImage>

#include <array>

constexpr int ColorElementCount = 14;

QImage DrawColorPreview(const std::array<TColor, ColorElementCount>& colours, int width, int height);
