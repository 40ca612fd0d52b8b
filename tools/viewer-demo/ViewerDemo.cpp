// Opens a document given on the command line in both viewer controls, linked as the preview
// shows them: thumbnails on the left, pages on the right, with the view modes and zoom steps
// above. An optional second argument is a watermark text drawn on every page.
//
//   viewer-demo [--screenshot out.png] <document> [watermark text]
//
// With --screenshot the window is saved to a PNG file after two seconds and the program ends
// (for a look without a display: QT_QPA_PLATFORM=offscreen).
#include "Externals/ActiveXCtrls/IViewerWindow.h"
#include "engine/com/CQELOfficeFile.h"
#include "engine/com/CQELOfficeFilesCache.h"
#include "engine/com/CQELXMLSingleOfficeSource.h"
#include "engine/viewers/ViewerFactory.h"
#include "platform/com/BString.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

vpcom::BString Bstr(const QString& text) { return vpcom::BString(text.toStdString()); }

// Escapes a text for an XML attribute value.
QString Escaped(QString text)
{
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;").replace('\'', "&apos;");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString screenshot;
    if (argc > 2 && QString(argv[1]) == "--screenshot") {
        screenshot = QString::fromLocal8Bit(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer-demo [--screenshot out.png] <document> [watermark text]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "viewer-demo: no temporary folder\n");
        return 1;
    }

    HRESULT hr = S_OK;
    auto file = vpcom::MakeObject<engine::CQELOfficeFile>(&hr);
    auto cache = vpcom::MakeObject<engine::CQELOfficeFilesCache>(&hr);
    auto source = vpcom::MakeObject<engine::CQELXMLSingleOfficeSource>(&hr);
    if (!file || !cache || !source) return 1;
    file->set_TempDirectory(Bstr(work.path() + '/').Get());
    hr = file->OpenFile(Bstr(path).Get(), 0);
    while (hr == E_DOCUMENT_PASSWORD_REQUIRED) {
        bool ok = false;
        const QString password =
            QInputDialog::getText(nullptr, "viewer-demo", "Password:", QLineEdit::Password, QString(), &ok);
        if (!ok) return 1;
        file->set_Password(Bstr(password).Get());
        hr = file->OpenFile(Bstr(path).Get(), 0);
    }
    if (FAILED(hr)) {
        std::fprintf(stderr, "viewer-demo: cannot open %s (error %d)\n", argv[1], static_cast<int>(hr));
        if (!screenshot.isEmpty()) return 1;
        QMessageBox::critical(nullptr, "viewer-demo", QString("Cannot open %1 (error %2)").arg(path).arg(hr));
        return 1;
    }
    file->StartParse();
    cache->AddFile(1, file->GetUnknown());
    source->set_OfficeFilesCache(cache.Get());
    source->Open(Bstr("<SingleSource><Source id=\"1\" /></SingleSource>").Get());
    if (argc > 2)
        source->set_Watermark(Bstr(QString("<Watermark mode=\"7\" text=\"%1\"><Attributes brush-color1=\"255\" "
                                           "brush-alpha1=\"102\" font-name=\"Sans\" font-size=\"48\" font-bold=\"1\" />"
                                           "</Watermark>")
                                       .arg(Escaped(QString::fromLocal8Bit(argv[2])))).Get());

    ComPtr<IQELDocumentViewer> viewer;
    ComPtr<IQELThumbnailsViewer> thumbnails;
    if (FAILED(engine::viewers::CreateDocumentViewer(viewer.ReleaseAndGetAddressOf())) ||
        FAILED(engine::viewers::CreateThumbnailsViewer(thumbnails.ReleaseAndGetAddressOf())))
        return 1;
    viewer->set_ThumbnailsViewer(thumbnails.Get());
    thumbnails->set_DocumentViewer(viewer.Get());
    viewer->Init();
    thumbnails->Init();

    QWidget window;
    window.setWindowTitle(QString("viewer-demo - %1").arg(path));
    auto* column = new QVBoxLayout(&window);
    auto* bar = new QHBoxLayout;
    auto* mode = new QComboBox;
    mode->addItems({"Fit to page", "Fit to width", "Zoom"});
    mode->setCurrentIndex(1);
    auto* zoomOut = new QPushButton("-");
    auto* zoomIn = new QPushButton("+");
    auto* status = new QLabel;
    bar->addWidget(mode);
    bar->addWidget(zoomOut);
    bar->addWidget(zoomIn);
    bar->addWidget(status, 1);
    column->addLayout(bar);
    auto* splitter = new QSplitter;
    splitter->addWidget(ViewerWidget(thumbnails.Get()));
    splitter->addWidget(ViewerWidget(viewer.Get()));
    splitter->setSizes({300, 700});
    column->addWidget(splitter, 1);

    auto showState = [&] {
        LONG page = -1;
        DOUBLE zoom = 0, extent = 0;
        LONG count = 0;
        viewer->get_CurrentPage(&page);
        viewer->get_Zoom(&zoom);
        viewer->get_DocumentExtent(&extent);
        source->GetPageCount(&count);
        status->setText(QString("page %1 / %2, zoom %3 %, extent %4 px")
                            .arg(page + 1)
                            .arg(count)
                            .arg(qRound(zoom * 100))
                            .arg(qRound(extent * 1000)));
    };
    QObject::connect(mode, &QComboBox::currentIndexChanged, [&](int index) {
        viewer->set_ViewMode(index == 2 ? 3 : index);
        showState();
    });
    auto step = [&](double factor) {
        DOUBLE zoom = 1;
        viewer->get_Zoom(&zoom);
        viewer->set_Zoom(zoom * factor);
        mode->setCurrentIndex(2);
        showState();
    };
    QObject::connect(zoomIn, &QPushButton::clicked, [&] { step(1.25); });
    QObject::connect(zoomOut, &QPushButton::clicked, [&] { step(0.8); });
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, showState);
    ticker.start(250);

    viewer->SetSource(source->GetUnknown(), 1, 1.0, 0.0, 0.0);
    thumbnails->SetSource(source->GetUnknown(), -1.0, -1.0, -1.0);
    window.resize(1100, 800);
    window.show();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(2000, [&] {
            window.grab().save(screenshot);
            app.quit();
        });
    }
    const int result = app.exec();
    viewer->CloseFile();
    thumbnails->CloseFile();
    source->Close();
    return result;
}
