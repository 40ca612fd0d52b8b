#include "app/ui/DialogLook.h"

#include "app/ui/LanguageDataModule.h"
#include "app/ui/SkinDataModule.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/SkinData.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"

#include <QApplication>
#include <QColor>
#include <QScreen>
#include <QPalette>
#include <QWidget>

namespace DialogLook {

TspSkinData* Skin() { return SkinData ? SkinData->GlobalSkinData : nullptr; }

TColor SkinColor(const std::string& name, TColor fallback)
{
    TspSkinData* skin = Skin();
    const TColor colour = skin ? skin->GetColor(name, clNone) : clNone;
    return ColorToRGB(colour == clNone ? fallback : colour);
}

QColor SkinQColor(const std::string& name, TColor fallback) { return ToQColor(SkinColor(name, fallback)); }

void AttachLanguage(TsiLang* lang)
{
    if (lang && LanguageData && LanguageData->LangDispatcher) lang->SetLangDispatcher(LanguageData->LangDispatcher);
}

TsiLang* MakeLanguage(TComponent* form, const std::string& name)
{
    auto* lang = new TsiLang(form);
    lang->SetName(name);
    AttachLanguage(lang);
    return lang;
}

void PaintFace(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, SkinQColor("cBtnFace", clBtnFace));
    palette.setColor(QPalette::WindowText, SkinQColor("cBtnText", clBtnText));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void PrepareDialogWindow(QWidget* window)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    PaintFace(window);
}

void CentreOverActiveWindow(QWidget* window)
{
    QWidget* front = QApplication::activeWindow();
    if ((!front || front == window) && Application && Application->MainForm() &&
        Application->MainForm()->Widget() != window && Application->MainForm()->Visible())
        front = Application->MainForm()->Widget();
    QRect area;
    if (front && front != window) area = front->frameGeometry();
    else if (QScreen* screen = window->screen()) area = screen->availableGeometry();
    if (area.isValid()) window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void CloseOnEscape(TForm* form)
{
    // Through the form's own key hook, after whatever the form does with keys itself.
    TShortCutEvent previous = form->OnShortCut;
    form->OnShortCut = [form, previous](TComponent* sender, WORD key, TShiftState shift, bool& handled) {
        if (previous) previous(sender, key, shift, handled);
        if (handled || key != VK_ESCAPE) return;
        handled = true;
        form->Close();
    };
}

}  // namespace DialogLook
