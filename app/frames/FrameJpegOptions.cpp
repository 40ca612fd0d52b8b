#include "app/frames/FrameJpegOptions.h"

#include "app/ui/DialogLook.h"
#include "app/ui/FrameLook.h"
#include "platform/lang/TranslationComponent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

TFrameJPEGAdditional::TFrameJPEGAdditional(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), siLang_(new TsiLang(this))
{
    SetName("FrameJPEGAdditional");
    DialogLook::AttachLanguage(siLang_);
    QWidget* w = Widget();
    auto* row = FrameLook::Padded(new QHBoxLayout(w), 8);
    LabelQuality = new QLabel(QStringLiteral("Quality:"), w);
    FrameLook::MakePercentControls(w, &SliderJpegQuality, &EditJpegQuality);
    row->addWidget(LabelQuality);
    row->addWidget(SliderJpegQuality, 1);
    row->addWidget(EditJpegQuality);
    QObject::connect(SliderJpegQuality, &QSlider::valueChanged,
                     [this] { SliderJpegQuality_Change(SliderJpegQuality); });
    QObject::connect(EditJpegQuality, &QSpinBox::valueChanged, [this] { EditJpegQuality_Change(EditJpegQuality); });
    FrameLook::Name({{LabelQuality, "LabelQuality"}});
    siLang_->OnChangeLanguage = [this](TComponent*) { FrameLook::TranslateCaptions(siLang_, Widget()); };
    FrameLook::TranslateCaptions(siLang_, Widget());
}

TFrameJPEGAdditional::~TFrameJPEGAdditional() = default;

std::u16string TFrameJPEGAdditional::BuildJpegOptionsXml() const
{
    const std::string xml = "<JPGOptions><Quality>" + std::to_string(SliderJpegQuality->value()) + "</Quality>" +
                            std::string(32, ' ') + "</JPGOptions>";
    return QString::fromStdString(xml).toStdU16String();
}

void TFrameJPEGAdditional::SliderJpegQuality_Change(QObject* sender)
{
    auto* slider = qobject_cast<QSlider*>(sender);
    if (slider && EditJpegQuality->value() != slider->value()) EditJpegQuality->setValue(slider->value());
}

void TFrameJPEGAdditional::EditJpegQuality_Change(QObject* sender)
{
    auto* edit = qobject_cast<QSpinBox*>(sender);
    if (edit && SliderJpegQuality->value() != edit->value()) SliderJpegQuality->setValue(edit->value());
}
