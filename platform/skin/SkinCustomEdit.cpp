/*
 * Wraps a QLineEdit as a skinned component: text and button events go out through Change and
 * ButtonClick, and the look comes in from a TspSkinData. The edit registers with the skin data as
 * a skin-aware object and keeps only an index into its control list, which ChangeSkinData looks up
 * again by name after each load. A changed skin name, font switch or skin data object leads to the
 * same ChangeSkinData, so the palette and font are worked out in one place.
 */
#include "platform/skin/SkinCustomEdit.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Colors.h"

#include <QAction>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QStyle>

class TspSkinCustomEditPrivate {
public:
    // Turns null by itself when a Qt parent deletes the edit first, which the destructor relies
    // on.
    QPointer<QLineEdit> edit;
    std::unique_ptr<QLineEdit> owned;
    QAction* button = nullptr;
    TspSkinData* skinData = nullptr;
    std::string skinDataName = "edit";
    bool useSkinFont = true;
    int index = -1;
};

TspSkinCustomEdit::TspSkinCustomEdit(TComponent* owner, QWidget* parent)
    : TComponent(owner), d(std::make_unique<TspSkinCustomEditPrivate>())
{
    auto* edit = new QLineEdit(parent);
    d->edit = edit;
    // Without a parent nothing in Qt would delete the edit, so this object owns it.
    if (!parent) d->owned.reset(edit);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { Change(); });
}

TspSkinCustomEdit::~TspSkinCustomEdit()
{
    // Leave the skin data's list first, then cut the signals, so that neither can call into a
    // half-destroyed object.
    if (d->skinData) d->skinData->RemoveSkinAware(this);
    if (d->edit) QObject::disconnect(d->edit, nullptr, nullptr, nullptr);
    if (!d->owned && d->edit) delete d->edit.data();
}

QWidget* TspSkinCustomEdit::Widget() const { return d->edit; }
QLineEdit* TspSkinCustomEdit::LineEdit() const { return d->edit; }

std::string TspSkinCustomEdit::Text() const { return d->edit->text().toStdString(); }
void TspSkinCustomEdit::SetText(const std::string& text) { d->edit->setText(QString::fromStdString(text)); }

int TspSkinCustomEdit::MaxLength() const
{
    const int length = d->edit->maxLength();
    // 32767 is QLineEdit's own default limit and stands for "no limit": SetMaxLength(0) stores
    // 32767, which reads back as 0, while 40 reads back as 40.
    return length >= 32767 ? 0 : length;
}

void TspSkinCustomEdit::SetMaxLength(int length) { d->edit->setMaxLength(length > 0 ? length : 32767); }

bool TspSkinCustomEdit::ButtonMode() const { return d->button != nullptr; }

void TspSkinCustomEdit::SetButtonMode(bool on)
{
    if (on == ButtonMode()) return;
    if (on) {
        d->button = d->edit->addAction(QIcon(), QLineEdit::TrailingPosition);
        d->button->setText(QStringLiteral("..."));
        QObject::connect(d->button, &QAction::triggered, d->edit, [this] { ButtonClick(); });
    } else {
        d->edit->removeAction(d->button);
        delete d->button;
        d->button = nullptr;
    }
}

void TspSkinCustomEdit::ClickButton()
{
    if (d->button && d->edit->isEnabled()) d->button->trigger();
}

bool TspSkinCustomEdit::UseSkinFont() const { return d->useSkinFont; }
void TspSkinCustomEdit::SetUseSkinFont(bool use) { d->useSkinFont = use; ChangeSkinData(); }

TspSkinData* TspSkinCustomEdit::SkinData() const { return d->skinData; }

void TspSkinCustomEdit::SetSkinData(TspSkinData* skinData)
{
    if (d->skinData == skinData) return;
    if (d->skinData) d->skinData->RemoveSkinAware(this);
    d->skinData = skinData;
    if (skinData) skinData->AddSkinAware(this);
    ChangeSkinData();
}

const std::string& TspSkinCustomEdit::SkinDataName() const { return d->skinDataName; }
void TspSkinCustomEdit::SetSkinDataName(const std::string& name) { d->skinDataName = name; ChangeSkinData(); }

TspDataSkinControl* TspSkinCustomEdit::SkinObject() const
{
    // Resolved on each call, so no pointer into the skin is kept across a load.
    return d->skinData && d->index >= 0 ? d->skinData->Ctrl(d->index) : nullptr;
}

void TspSkinCustomEdit::BeginChangeSkinData() { d->index = -1; }

void TspSkinCustomEdit::ChangeSkinData()
{
    d->index = d->skinData && !d->skinData->Empty() ? d->skinData->GetControlIndex(d->skinDataName) : -1;
    // The skin's text colours and font; the edit's own otherwise.
    QPalette palette = d->edit->style() ? d->edit->style()->standardPalette() : QPalette();
    if (auto* skin = dynamic_cast<TspDataSkinEditControl*>(SkinObject())) {
        palette.setColor(QPalette::Text, ToQColor(skin->FontColor));
        // Must follow the line above, which sets the text colour for all colour groups, the
        // disabled one included.
        palette.setColor(QPalette::Disabled, QPalette::Text, ToQColor(skin->DisabledFontColor));
        if (d->useSkinFont) {
            QFont font = d->edit->font();
            font.setFamily(QString::fromStdString(skin->FontName));
            // Qt accepts only pixel sizes above zero, so a height of 0 or less becomes 1.
            font.setPixelSize(std::max(1, skin->FontHeight));
            d->edit->setFont(font);
        }
    }
    d->edit->setPalette(palette);
}

void TspSkinCustomEdit::SkinDataRemoved(TspSkinData*)
{
    // The skin data is being destroyed; forgetting it here keeps the destructor from calling
    // RemoveSkinAware on it.
    d->skinData = nullptr;
    d->index = -1;
}

void TspSkinCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

void TspSkinCustomEdit::ButtonClick()
{
    if (OnButtonClick) OnButtonClick(this);
}
