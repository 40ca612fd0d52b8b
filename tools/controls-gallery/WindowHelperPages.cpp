// Window-level helpers: the message observer, the form fader and the control-tree disabler.
#include "Externals/Subprojects/YOXComponents/controls/QELDisabler.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXFormFader.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXMessageObserver.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/CustomControl.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/vcl/WinControl.h"

namespace {
// A small settings form: a name, a check box and a button.
void FillForm(QWidget* container)
{
    // Passing the container to the constructor installs the layout on it. A Qt widget takes one
    // layout, so a container can be filled once.
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(new QLineEdit(QStringLiteral("Quarterly report"), container));
    auto* fit = new QCheckBox(QStringLiteral("Fit pages to width"), container);
    fit->setChecked(true);
    layout->addWidget(fit);
    layout->addWidget(new QPushButton(QStringLiteral("Convert"), container));
    // The stretch takes the height left over, so the three controls stay together at the top in
    // containers of different heights.
    layout->addStretch(1);
}

// Two observers share one panel and write to one list, so the order of the lines shows the order
// in which they and the panel get a size message.
void BuildMessageObserver(GalleryPageContext& context)
{
    QWidget* card = GalleryCard(context.page, "A panel and the messages two observers saw while it was sized", 520, 150, true);
    auto* panel = new TCustomControl(context.owner, card);
    panel->SetBounds(0, 0, 200, 120);
    panel->SetColor(context.skin->GetColor("cBtnFace", clBtnFace));
    FillForm(panel->Widget());
    auto* log = new QListWidget(card);
    log->setGeometry(220, 0, 300, 150);
    const char* names[] = {"first", "second"};
    for (const char* name : names) {
        auto* observer = new TYOXMessageObserver(context.owner);
        // The name is copied into a string and captured by value, as is the list pointer, because
        // the handlers run after this turn of the loop has ended.
        const std::string who = name;
        observer->OnWndProcEnter = [log, who](const TObservedMessage& m) {
            if (m.message == WM_SIZE) log->addItem(QString::fromStdString(who + ": size message arrives"));
        };
        observer->OnWndProcExit = [log, who](const TObservedMessage& m) {
            if (m.message == WM_SIZE) log->addItem(QString::fromStdString(who + ": size message handled"));
        };
        // The target is set last, so both handlers are in place when the first message comes.
        observer->SetTarget(panel);
    }
    card->show();
    // The panel goes from 200 by 120 to 210 by 130 and then to 200 by 140, so each call is a real
    // change of size, made after both observers have their target.
    panel->SetBounds(0, 0, 210, 130);
    panel->SetBounds(0, 0, 200, 140);
}

// The control with the overlay at the end of its fade drawn over it (the overlay itself is a
// window of its own above the form).
void BuildFormFader(GalleryPageContext& context)
{
    const struct {
        const char* caption;
        FormFaderType effect;
    } examples[] = {{"Dark veil", enBlend}, {"Blurred copy of the form", enBlur}, {"Striped texture", enTexture}};
    for (const auto& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, 220, 120);
        // The form is a window without a parent. WA_DontShowOnScreen lets show() lay it out and
        // make it ready to paint while nothing appears on the screen.
        auto* form = new QWidget;
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->resize(220, 120);
        auto* panel = new TCustomControl(context.owner, form);
        panel->SetBounds(0, 0, 220, 120);
        panel->SetColor(context.skin->GetColor("cBtnFace", clBtnFace));
        FillForm(panel->Widget());
        form->show();
        auto* fader = new TYOXFormFader(context.owner);
        fader->SetFadeEffect(e.effect);
        fader->SetOwner(panel);
        fader->Show();
        // The fade is stepped by hand instead of waiting for its timer. The sixteen steps have to
        // cover all of it, or the picture would catch the overlay halfway.
        for (int i = 0; i < 16; ++i) fader->ProcessTimer();
        QImage picture = form->grab().toImage();
        {
            // The painter has a block of its own so that it is finished with the image before the
            // image is turned into a pixmap below.
            QPainter p(&picture);
            // Alpha runs from 0 to 255 and opacity from 0 to 1, so 128 gives about 0.5.
            p.setOpacity(fader->AlphaBlendValue() / 255.0);
            const QImage veil = fader->Picture();
            // An effect that has no picture of its own is drawn as flat black, thinned by the
            // opacity set above.
            if (veil.isNull()) p.fillRect(picture.rect(), Qt::black);
            else p.drawImage(0, 0, veil);
        }
        fader->Hide();
        // The fade-out is stepped through in the same way before the form under the overlay is
        // hidden.
        for (int i = 0; i < 16; ++i) fader->ProcessTimer();
        form->hide();
        auto* shown = new QLabel(card);
        shown->setPixmap(QPixmap::fromImage(picture));
        shown->setGeometry(0, 0, 220, 120);
        // No widget owns the form, so it is deleted when the card goes. Naming the form as the
        // context object drops the connection if the form is gone first, which rules out a second
        // delete.
        QObject::connect(card, &QObject::destroyed, form, [form] { delete form; });
    }
}

void BuildDisabler(GalleryPageContext& context)
{
    const bool states[] = {true, false};
    for (bool enabled : states) {
        QWidget* card = GalleryCard(context.page, enabled ? "Disabler enabled: the form works" : "Disabler disabled: everything inside is off", 320, 150);
        auto* container = new TWinControl(context.owner, card);
        container->SetBounds(0, 0, 320, 150);
        container->SetColor(context.skin->GetColor("cBtnFace", clBtnFace));
        FillForm(container->Widget());
        auto* disabler = new TQELDisabler(context.owner);
        disabler->SetDisabledControl(container);
        // The state comes after the form is filled and the target is set, so the disabler has its
        // controls to work on.
        disabler->SetEnabled(enabled);
    }
}
}  // namespace

void AddWindowHelperPages(Gallery& gallery)
{
    gallery.Add({"message-observer", "Message observer",
                 "Watches another control's messages before and after the control handles them.", BuildMessageObserver});
    gallery.Add({"form-fader", "Form fader",
                 "Fades an overlay in over a control: a dark veil, a blurred copy, or a striped texture.", BuildFormFader});
    gallery.Add({"control-tree-disabler", "Control-tree disabler",
                 "Switches off every visible control inside a container and later restores each one's own state.",
                 BuildDisabler});
}
