// Pictures for the gallery's examples, drawn in code: a coloured rounded tile with a white
// symbol, and small arrows for scroll buttons.
#pragma once

#include <QColor>
#include <QImage>

enum class GallerySymbol { Document, Picture, Music, Film, Folder, Star, Gear, Plus };

QImage GalleryIcon(GallerySymbol symbol, int size, const QColor& tile);
// An arrow pointing right (forward) or left, size x size.
QImage GalleryArrow(bool forward, int size, const QColor& colour);
