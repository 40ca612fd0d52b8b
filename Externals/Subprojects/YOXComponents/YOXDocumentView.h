// TYOXDocumentView: shows an RTF document as plain text rolling slowly upwards over a background
// picture, like film credits. The user can stop and drag the text with the mouse (the scroll
// then goes on in the direction of the drag) and change the speed with the wheel: one pixel per
// second per notch, stopping at zero on the way through and never beyond MaxStep.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"

#include <QImage>

#include <memory>
#include <string>

class QWidget;
class TYOXDocumentViewPrivate;

class TYOXDocumentView : public TComponent {
public:
    explicit TYOXDocumentView(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXDocumentView() override;

    QWidget* Widget() const;
    TFont* Font();

    std::string FileName = "License Agreement.rtf";
    bool ControlScrollSpeedOnClick = false;
    bool ControlScrollSpeedOnExecute = false;

    int MaxStep() const;
    void SetMaxStep(int step);  // values below 1 are ignored
    int ScrollSpeed() const;    // pixels per second; negative scrolls downwards
    void SetScrollSpeed(int speed);
    int HideDelay() const;
    void SetHideDelay(int delay);  // negative values are ignored
    const QImage& PictureBack() const;
    void SetPictureBack(const QImage& picture);
    bool PictureStretch() const;
    void SetPictureStretch(bool stretch);

    // Loads the document and starts the scroll (nothing more when it already runs).
    void Execute();
    void Stop();
    // Starts a stopped scroll, stops a running one.
    void Pause();
    bool Running() const;
    // A wheel turn: one speed step in the direction of the delta (none for 0 or while stopped).
    void UpdateScrollSpeedOnMouseWheel(int delta);
    void UpdateScrollSpeed(double step);

    // One tick of the 25 ms scroll timer.
    void TimerEvent();
    double ScrollPos() const;
    void SetScrollPos(double position);
    // Height of the drawn text (0: no text).
    int TextHeight() const;
    // The last frame: background with the visible text over it (null before the first).
    const QImage& Frame() const;

    // The mouse over the view (y in the view's coordinates).
    void MouseDown(Qt::MouseButton button, int y);
    void MouseMove(int y);
    void MouseUp(Qt::MouseButton button);

private:
    friend class DocumentViewWidget;
    void LoadDocument();
    void Show();
    void Resized();
    std::unique_ptr<TYOXDocumentViewPrivate> d;
};
