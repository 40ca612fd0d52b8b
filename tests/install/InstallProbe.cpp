// A Qt plugin the install test loads into the installed program from outside
// (QT_QPA_GENERIC_PLUGINS=vpinstallprobe): it saves a picture of the screen once the splash is
// drawn; once the splash is gone and the main window has the focus it presses F1, then
// "Convert Now!" once a second, closing any dialog that shows (after a picture of it). The test
// ends the program once the output is written.
#include <QApplication>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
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
            QMetaObject::invokeMethod(dialog, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        for (QWidget* w : QApplication::allWidgets()) {
            auto* button = qobject_cast<QPushButton*>(w);
            if (button && button->objectName() == "btnConvert" && button->isVisible() && button->isEnabled() &&
                button->text() == "Convert Now!") {
                if (!mainShot_) {
                    // F1 first, where the user's keys go: into the main window once it has the
                    // focus, which a window manager hands over a moment after the splash goes.
                    QWidget* main = button->window();
                    if (!main->isActiveWindow()) return;
                    Shoot("main-window");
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
