// TFrameJPEGAdditional: the quality of JPEG output, a slider mirrored by a number edit.
#pragma once

#include "platform/vcl/Frame.h"

#include <string>

class QLabel;
class QObject;
class QSlider;
class QSpinBox;
class TsiLang;

class TFrameJPEGAdditional : public TFrame {
public:
    TFrameJPEGAdditional(TComponent* owner, QWidget* parent);
    ~TFrameJPEGAdditional() override;

    // <JPGOptions><Quality>Q</Quality>{32 blanks}</JPGOptions>
    std::u16string BuildJpegOptionsXml() const;

    // Each acts only for its own kind of sender.
    void SliderJpegQuality_Change(QObject* sender);
    void EditJpegQuality_Change(QObject* sender);

    QLabel* LabelQuality = nullptr;
    QSlider* SliderJpegQuality = nullptr;
    QSpinBox* EditJpegQuality = nullptr;

private:
    TsiLang* siLang_;
};
