// TfrmSplash: the picture in the middle of the screen while the main window is built. The main
// window's constructor shows it; its first show closes it, but not before the picture has been
// on screen for three seconds. Clicking the picture opens the product's home page.
#pragma once

#include "platform/vcl/Form.h"
#include "platform/win/WinTypes.h"

#include <QPixmap>

#include <functional>

class QLabel;

// The time the splash waits on: the tick count and a short sleep. Tests replace both.
struct TSplashClock {
    std::function<DWORD()> Now;
    std::function<void(DWORD milliseconds)> Sleep;
};

class TfrmSplash : public TForm {
public:
    // Three seconds; VELLUMPORT_SPLASH_MS sets another time (the tests' runs set 0).
    static DWORD MinimumShowTime();

    // Shows the one splash window, unless it is shown already.
    static void ShowSplash();
    // Closes it; with wait, only once it has been shown for MinimumShowTime, processing the
    // application's events meanwhile.
    static void CloseSplash(bool wait);
    // The splash shown now, or null.
    static TfrmSplash* Instance();
    // Replaces the clock (an empty member keeps the real one). Returns the previous clock.
    static TSplashClock SetClock(TSplashClock clock);

    void Image1Click();

    QLabel* Image1 = nullptr;

    // The picture is drawn, not loaded: it needs no file.
    static QPixmap Picture();

private:
    explicit TfrmSplash(TComponent* owner);
    ~TfrmSplash() override;
};
