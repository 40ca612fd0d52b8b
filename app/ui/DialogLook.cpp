#include "app/ui/DialogLook.h"

#include "app/ui/LanguageDataModule.h"
#include "app/ui/SkinDataModule.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/SkinData.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"

#include <QApplication>
#include <QColor>
#include <QMargins>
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

namespace {
QMargins FrameMargins(const QWidget* window)
{
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}
}  // namespace

void CentreOverActiveWindow(QWidget* window)
{
    QWidget* front = QApplication::activeWindow();
    if ((!front || front == window) && Application && Application->MainForm() &&
        Application->MainForm()->Widget() != window && Application->MainForm()->Visible())
        front = Application->MainForm()->Widget();
    QRect area;
    if (front && front != window) area = front->frameGeometry();
    else if (QScreen* screen = window->screen()) area = screen->availableGeometry();
    if (!area.isValid()) return;
    // What the user sees centred is the window with its frame (the window manager's title bar
    // and borders). A dialog about to show is not framed yet (or only half, while the manager
    // takes it): the manager frames it as it framed the window in front, whose frame stands in.
    QMargins frame;
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint))
        frame = FrameMargins(front && front != window ? front : window);
    const QSize outer = window->size().grownBy(frame);
    const QPoint corner = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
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
