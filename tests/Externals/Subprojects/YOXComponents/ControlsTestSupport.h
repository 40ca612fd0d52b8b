// Helpers of the control tests: the default skin, pictures of controls, colour comparisons and
// waiting for posted work.
#pragma once

#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"
#include "platform/skin/DefaultSkin.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/StoredSkin.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Control.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <functional>

// The program's default skin, loaded once per fixture.
struct DefaultSkin {
    DefaultSkin()
    {
        RegisterYOXSkinDataTypes();
        if (LoadDefaultSkin(&stored)) skin.SetStoredSkin(&stored);
    }
    TStoredSkin stored{nullptr};
    TspSkinData skin{nullptr};
};

// What the control shows now.
inline QImage Picture(TControl& control) { return control.Widget()->grab().toImage(); }

// True when the pixel is within tolerance of the colour on every channel.
inline bool Near(QRgb pixel, TColor colour, int tolerance = 6)
{
    const QColor c = ToQColor(ColorToRGB(colour));
    return std::abs(qRed(pixel) - c.red()) <= tolerance && std::abs(qGreen(pixel) - c.green()) <= tolerance &&
           std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

// Runs the event loop until done() holds, for at most ten seconds.
inline bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
