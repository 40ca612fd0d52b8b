#include "platform/shell/ShellBrowseFolder.h"

#include "platform/shell/ShellFolder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex g_handlerLock;
BrowseFolderHandler g_handler;

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Qt's own folder dialog (not the desktop's), so that OK can follow the caller's rule.
class FolderDialog : public QFileDialog {
public:
    FolderDialog(QWidget* parent, const BrowseFolderRequest& request) : QFileDialog(parent), m_request(request)
    {
        setWindowTitle(QString::fromStdString(request.title));
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        setOption(QFileDialog::DontUseNativeDialog, true);
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (IsFolder(request.initialFolder)) {
            setDirectory(QString::fromStdString(request.initialFolder));
            selectFile(QString::fromStdString(request.initialFolder));
        }
        m_status = new QLabel(this);
        if (layout())
            layout()->addWidget(m_status);
        connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { Update(path.toStdString()); });
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& path) { Update(path.toStdString()); });
        Update(request.initialFolder);
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty() || !Allowed(chosen.first().toStdString()))
            return;  // a forbidden folder is never accepted, however OK was reached
        QFileDialog::accept();
    }

private:
    bool Allowed(const std::string& path) const
    {
        return IsFolder(path) && (!m_request.canChoose || m_request.canChoose(path));
    }

    void Update(const std::string& path)
    {
        const bool ok = Allowed(path);
        if (auto* box = findChild<QDialogButtonBox*>()) {
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    b->setEnabled(ok);
        }
        m_status->setText(ok && m_request.statusText ? QString::fromStdString(m_request.statusText(path)) : QString());
    }

    BrowseFolderRequest m_request;
    QLabel* m_status = nullptr;
};

}  // namespace

void SetBrowseFolderHandler(BrowseFolderHandler handler)
{
    std::lock_guard lock(g_handlerLock);
    g_handler = std::move(handler);
}

LPITEMIDLIST SHBrowseForFolder(const BrowseFolderRequest& request)
{
    BrowseFolderHandler handler;
    {
        std::lock_guard lock(g_handlerLock);
        handler = g_handler;
    }
    std::optional<std::string> chosen;
    if (handler) {
        chosen = handler(request);
    } else {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return nullptr;  // no user interface to ask
        FolderDialog dialog(QApplication::activeWindow(), request);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first().toStdString();
    }
    // Only file-system folders come back.
    if (!chosen || !IsFolder(*chosen))
        return nullptr;
    return ILCreateFromPathA(*chosen);
}
