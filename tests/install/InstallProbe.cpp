// A Qt plugin the install test loads into the installed program from outside
// (QT_QPA_GENERIC_PLUGINS=vpinstallprobe): it saves a picture of the screen once the splash is
// drawn; once the splash is gone and the main window has the focus it notes the window's texts,
// presses F1, then the convert button once a second, closing any dialog that shows (after a
// picture of it and a note of its texts, "dialog-<n>.txt"). The test ends the program once the
// output is written.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {
class Probe : public QObject {
public:
    explicit Probe(QObject* parent) : QObject(parent)
    {
        shots_ = qEnvironmentVariable("VP_PROBE_SHOTS");
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Tick(); });
        timer->start(100);
    }

private:
    void Shoot(const QString& name)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!shots_.isEmpty() && screen) screen->grabWindow(0).save(shots_ + "/" + name + ".png");
    }

    // The texts a window shows, one a line: its title, labels, buttons and text boxes.
    void NoteTexts(QWidget* window, const QString& name)
    {
        if (shots_.isEmpty()) return;
        QStringList lines = {window->windowTitle()};
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            if (auto* label = qobject_cast<QLabel*>(w)) lines << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w)) lines << button->text();
            else if (auto* edit = qobject_cast<QTextEdit*>(w)) lines << edit->toPlainText();
        }
        QFile file(shots_ + "/" + name + ".txt");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(lines.join("\n").toUtf8() + "\n");
    }

    // Saves the screen once the middle of it shows something (the splash is centred on it).
    bool ShootDrawn(const QString& name)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return false;
        const QImage shot = screen->grabWindow(0).toImage();
        if (shot.isNull() || shot.pixel(shot.width() / 2, shot.height() / 2) == qRgb(0, 0, 0)) return false;
        if (!shots_.isEmpty()) shot.save(shots_ + "/" + name + ".png");
        return true;
    }

    void Tick()
    {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) return;
        bool splashUp = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->testAttribute(Qt::WA_X11NetWmWindowTypeSplash)) splashUp = true;
        if (splashUp && !splashShot_) splashShot_ = ShootDrawn("splash");
        if (++ticks_ % 10 != 0 || splashUp) return;
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            Shoot(QString("dialog-%1").arg(++dialogs_));
            NoteTexts(dialog, QString("dialog-%1").arg(dialogs_));
            QMetaObject::invokeMethod(dialog, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        for (QWidget* w : QApplication::allWidgets()) {
            auto* button = qobject_cast<QPushButton*>(w);
            // Ready to convert: enabled, and not yet "Stop" (its caption in any language).
            if (button && button->objectName() == "btnConvert" && button->isVisible() && button->isEnabled() &&
                (convertCaption_.isEmpty() || button->text() == convertCaption_)) {
                if (!mainShot_) {
                    // F1 first, where the user's keys go: into the main window once it has the
                    // focus, which a window manager hands over a moment after the splash goes.
                    QWidget* main = button->window();
                    if (!main->isActiveWindow()) return;
                    convertCaption_ = button->text();
                    Shoot("main-window");
                    NoteTexts(main, "main-window");
                    // The help opens in the browser (the test's stub).
                    QWidget* focus = QApplication::focusWidget();
                    QWidget* target = focus && main->isAncestorOf(focus) ? focus : main;
                    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
                    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
                }
                mainShot_ = true;
                // Queued, so that the dialogs it raises run outside this timer's call.
                QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
                return;
            }
        }
    }

    QString shots_;
    QString convertCaption_;
    int ticks_ = 0;
    int dialogs_ = 0;
    bool splashShot_ = false;
    bool mainShot_ = false;
};
}  // namespace

class InstallProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "InstallProbe.json")
public:
    QObject* create(const QString&, const QString&) override { return new Probe(nullptr); }
};

#include "InstallProbe.moc"
