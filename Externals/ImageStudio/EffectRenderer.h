// Renders one effect element of a script on a picture: the image library computes the full
// effect, QPainter draws shapes and text, and the result is blended over the source by the
// effect's strength at the frame time.
#pragma once

#include "Externals/ImageStudio/EffectScript.h"

#include <QColor>
#include <QImage>
#include <QString>

// Pen, brush and font of the drawing effects; they stay in force between scripts.
struct PaintState {
    QColor penColor = QColor(0, 0x40, 0x80);
    double penSize = 3;
    QColor brushColor = QColor(0, 0x40, 0x80);
    QString fontName = "Arial";
    double fontSize = 0.2;  // of the picture height
    bool bold = true;
    bool italic = false;

    // True when the element was one of the state elements (and has been taken in).
    bool Apply(const EffectElement& element);
};

class EffectRenderer {
public:
    // Whether the engine knows the element (an unknown one leaves the picture as it is).
    static bool Knows(const std::string& name);
    // The picture with the effect applied at time t. overlay is input 1, for the effects that
    // lay a second picture over the first.
    static QImage Render(const EffectElement& element, const QImage& source, double time, const PaintState& paint,
                         const QImage& overlay);
};

// A system colour value (0x00BBGGRR, decimal text) as a colour.
QColor ColorFromDecimal(const std::string& text, const QColor& fallback);
