// The two viewer controls driven through their interfaces, as the preview frame drives them,
// over the module's XML single source showing a PDF the test makes.
#include "Externals/ActiveXCtrls/IViewerWindow.h"
#include "engine/OfficeDocument.h"
#include "engine/com/CQELOfficeFile.h"
#include "engine/com/CQELOfficeFilesCache.h"
#include "engine/com/CQELXMLSingleOfficeSource.h"
#include "engine/viewers/PageLayout.h"
#include "engine/viewers/ThumbnailsView.h"
#include "engine/viewers/ViewerFactory.h"
#include "platform/com/BString.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispParams.h"
#include "platform/com/Runtime.h"
#include "tests/engine/com/ComponentTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/viewers/ViewerTestSupport.h"

#include <QThread>
#include <QWidget>

using engine::viewers::PageCache;
using engine::viewers::PageLayout;

namespace {

constexpr int M = PageLayout::kMargin;

struct Event {
    DISPID id;
    std::vector<double> args;  // pages as doubles too
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e)
{
    out << e.id << "(";
    for (double a : e.args) out << a << " ";
    return out << ")";
}

// Notes each event with its arguments, checking their types as the frame's sinks read them.
template <typename EventsInterface>
class Sink : public comptest::EventSink<Sink<EventsInterface>, EventsInterface> {
public:
    std::vector<Event> events;
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        const VARTYPE type = id == DISPID_QELDV_ONDOCUMENTSIZECHANGED || id == DISPID_QELDV_ONDOCUMENTPOSITIONCHANGED
                                 ? VT_R8
                                 : VT_I4;
        Event e{id, {}};
        for (UINT i = 0; i < params->cArgs; ++i) {
            VARIANT* arg = vpcom::DispParamAt(params, i);
            EXPECT_EQ(arg->vt, type) << "event " << id;
            e.args.push_back(type == VT_R8 ? arg->dblVal : arg->lVal);
        }
        events.push_back(e);
        return S_OK;
    }
    std::vector<Event> Take() { return std::exchange(events, {}); }
    std::vector<DISPID> Ids()
    {
        std::vector<DISPID> ids;
        for (const Event& e : Take()) ids.push_back(e.id);
        return ids;
    }
};

template <typename EventsInterface>
ComPtr<Sink<EventsInterface>> Connect(IUnknown* control)
{
    ComPtr<Sink<EventsInterface>> sink = vpcom::MakeObject<Sink<EventsInterface>>(nullptr);
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    EXPECT_EQ(control->QueryInterface(__uuidof(IConnectionPointContainer), container.AsVoidOut()), S_OK);
    EXPECT_EQ(container->FindConnectionPoint(__uuidof(EventsInterface), point.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(point->Advise(sink->GetUnknown(), &cookie), S_OK);
    return sink;
}

constexpr DISPID kSize = DISPID_QELDV_ONDOCUMENTSIZECHANGED, kPosition = DISPID_QELDV_ONDOCUMENTPOSITIONCHANGED,
                 kPage = DISPID_QELDV_ONDOCUMENTPAGECHANGED, kCount = DISPID_QELDV_ONDOCUMENTCOUNTPAGESCHANGED;

class ViewerControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Five pages of 150 x 300 points (200 x 400 pixels at 100 %), the third one blue.
        std::vector<fixtures::PdfPage> pages(5, {150, 300, Qt::red, 0});
        pages[2].fill = Qt::blue;
        const std::string path = fixtures::WritePdf("viewer.pdf", pages);
        file = vpcom::MakeObject<engine::CQELOfficeFile>(nullptr);
        cache = vpcom::MakeObject<engine::CQELOfficeFilesCache>(nullptr);
        source = vpcom::MakeObject<engine::CQELXMLSingleOfficeSource>(nullptr);
        ASSERT_EQ(file->set_TempDirectory(vpcom::BString(fixtures::ScratchDir()).Get()), S_OK);
        ASSERT_EQ(file->OpenFile(vpcom::BString(path).Get(), 0), S_OK);
        ASSERT_EQ(file->StartParse(), S_OK);
        for (int i = 0; i < 3000 && !file->Document()->ParseComplete(); ++i) QThread::msleep(10);
        ASSERT_TRUE(file->Document()->ParseComplete());
        cache->AddFile(1, file->GetUnknown());
        source->set_OfficeFilesCache(cache.Get());
        ASSERT_EQ(source->Open(vpcom::BString("<SingleSource><Source id=\"1\" /></SingleSource>").Get()), S_OK);

        ASSERT_EQ(engine::viewers::CreateDocumentViewer(viewer.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(engine::viewers::CreateThumbnailsViewer(thumbnails.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(viewer->set_ThumbnailsViewer(thumbnails.Get()), S_OK);
        ASSERT_EQ(thumbnails->set_DocumentViewer(viewer.Get()), S_OK);
        ASSERT_EQ(viewer->Init(), S_OK);
        ASSERT_EQ(thumbnails->Init(), S_OK);
        ViewerWidget(viewer.Get())->resize(200 + 2 * M, 300);
        ViewerWidget(thumbnails.Get())->resize(300, 200);
        ViewerWidget(viewer.Get())->show();  // a hidden widget hears of its new size only when shown
        ViewerWidget(thumbnails.Get())->show();
        viewerEvents = Connect<_IQELDocumentViewerEvents>(viewer.Get());
        thumbnailEvents = Connect<_IQELThumbnailsViewerEvents>(thumbnails.Get());
    }
    void TearDown() override
    {
        if (viewer) viewer->CloseFile();
        if (thumbnails) thumbnails->CloseFile();
        if (source) source->Close();
        // Events the controls raise before they go must not reach a dead test.
        viewer.Reset();
        thumbnails.Reset();
    }

    double Get(IDispatch* control, DISPID id)
    {
        VARIANT result;
        VariantInit(&result);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        EXPECT_EQ(control->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
        return result.vt == VT_R8 ? result.dblVal : result.lVal;
    }
    HRESULT Put(IDispatch* control, DISPID id, VARIANT value)
    {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        return control->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    }
    static VARIANT Double(double d)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = d;
        return v;
    }

    ComPtr<engine::CQELOfficeFile> file;
    ComPtr<engine::CQELOfficeFilesCache> cache;
    ComPtr<engine::CQELXMLSingleOfficeSource> source;
    ComPtr<IQELDocumentViewer> viewer;
    ComPtr<IQELThumbnailsViewer> thumbnails;
    ComPtr<Sink<_IQELDocumentViewerEvents>> viewerEvents;
    ComPtr<Sink<_IQELThumbnailsViewerEvents>> thumbnailEvents;
};

// Document height at 100 %: five pages of 400 pixels and six margins.
constexpr int kHeight = 5 * 400 + 6 * M;

TEST_F(ViewerControls, SetSourceReportsCountSizeAndPageInThousandsOfPixels)
{
    ASSERT_EQ(viewer->SetSource(source->GetUnknown(), QELVIEW_ZOOM, 1.0, 0.0, 0.0), S_OK);
    EXPECT_EQ(viewerEvents->Take(), (std::vector<Event>{{kCount, {5}},
                                                        {kSize, {PageLayout::InThousands(200 + 2 * M), PageLayout::InThousands(kHeight), 0, 0}},
                                                        {kPage, {0}}}));
    double extent = 0;
    EXPECT_EQ(viewer->get_DocumentExtent(&extent), S_OK);
    EXPECT_DOUBLE_EQ(extent, kHeight / 1000.0);
    EXPECT_DOUBLE_EQ(Get(viewer.Get(), DISPID_QELDV_DOCUMENTEXTENT), kHeight / 1000.0);

    // Saved positions are taken as given, vertical before horizontal.
    ASSERT_EQ(viewer->SetSource(source->GetUnknown(), QELVIEW_ZOOM, 2.0, 0.5, 0.25), S_OK);
    EXPECT_EQ(viewerEvents->Ids(), (std::vector<DISPID>{kCount, kSize, kPage}));  // nothing about the old view
    double hor = 0, ver = 0;
    viewer->get_PositionHor(&hor);
    viewer->get_PositionVer(&ver);
    EXPECT_EQ(hor, 0.25);
    EXPECT_EQ(ver, 0.5);
    LONG page = -1;
    viewer->get_CurrentPage(&page);
    EXPECT_EQ(page, 2);  // the middle of five pages

    // The thumbnails take their own layout and mark the page the page view shows.
    ASSERT_EQ(thumbnails->SetSource(source->GetUnknown(), -1.0, -1.0, -1.0), S_OK);
    const auto thumbs = thumbnailEvents->Take();
    ASSERT_GE(thumbs.size(), 3u);
    EXPECT_EQ(thumbs[0], (Event{kCount, {5}}));
    EXPECT_EQ(thumbs[1].id, kSize);
    EXPECT_EQ(thumbs.back(), (Event{kPage, {2}}));
    thumbnails->get_CurrentPage(&page);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(viewer->SetSource(nullptr, 1, 1.0, 0, 0), S_OK);  // no source: closed
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    viewer->get_Source(&none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ViewerControls, ViewModesGiveTheZoomInEffectAndReportTheSize)
{
    viewer->SetSource(source->GetUnknown(), QELVIEW_FITWIDTH, 1.0, 0.0, 0.0);
    viewerEvents->Take();
    struct Case {
        LONG mode;
        double zoom;
    } cases[] = {
        {QELVIEW_FITWIDTH, 1.0},                               // 200 pixels wide
        {QELVIEW_FITPAGE, (300.0 - 2 * M) / 400},              // 400 pixels high in 280
        {QELVIEW_ZOOM, 0.75},                                  // the zoom last written
    };
    EXPECT_EQ(viewer->set_Zoom(0.75), S_OK);
    EXPECT_TRUE(viewerEvents->Take().empty());  // not in effect until the zoom mode
    for (const Case& c : cases) {
        EXPECT_EQ(viewer->set_ViewMode(c.mode), S_OK);
        double zoom = 0;
        viewer->get_Zoom(&zoom);
        EXPECT_NEAR(zoom, c.zoom, 1e-9) << "mode " << c.mode;
        EXPECT_EQ(viewerEvents->Ids(), (std::vector<DISPID>{kSize})) << "mode " << c.mode;
    }
    EXPECT_EQ(viewer->set_ViewMode(2), E_INVALIDARG);
    EXPECT_EQ(viewer->set_Zoom(0.0), E_INVALIDARG);
    LONG mode = -1;
    viewer->get_ViewMode(&mode);
    EXPECT_EQ(mode, QELVIEW_ZOOM);

    // Zoom 2.0 in the zoom mode: the size event gives pixels / 1000 of the wider document.
    viewer->set_Zoom(2.0);
    const auto events = viewerEvents->Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_DOUBLE_EQ(events[0].args[0], (400 + 2 * M) / 1000.0);
    EXPECT_DOUBLE_EQ(events[0].args[1], (5 * 800 + 6 * M) / 1000.0);

    // A resize in a fitting mode changes the zoom and tells so.
    viewer->set_ViewMode(QELVIEW_FITWIDTH);
    viewerEvents->Take();
    ViewerWidget(viewer.Get())->resize(100 + 2 * M, 300);
    double zoom = 0;
    viewer->get_Zoom(&zoom);
    EXPECT_DOUBLE_EQ(zoom, 0.5);
    EXPECT_EQ(viewerEvents->Ids(), (std::vector<DISPID>{kSize}));
}

TEST_F(ViewerControls, EveryPositionWriteIsAnsweredByExactlyOnePositionEvent)
{
    viewer->SetSource(source->GetUnknown(), QELVIEW_ZOOM, 1.0, 0.0, 0.0);
    viewerEvents->Take();
    for (double position : {0.3, 0.3, 0.0}) {
        EXPECT_EQ(viewer->set_PositionVer(position), S_OK);
        const auto events = viewerEvents->Take();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], (Event{kPosition, {0.0, position}}));
        EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.id == kPosition; }), 1);
    }
    // Writing through IDispatch is the same property.
    EXPECT_EQ(Put(viewer.Get(), DISPID_QELDV_POSITIONVER, Double(1.0)), S_OK);
    EXPECT_EQ(viewerEvents->Take(), (std::vector<Event>{{kPosition, {0.0, 1.0}}, {kPage, {4}}}));
    EXPECT_DOUBLE_EQ(Get(viewer.Get(), DISPID_QELDV_POSITIONVER), 1.0);

    // Past the end (auto-scroll's last step) the view stays at the end but the value is kept,
    // so that the scroller sees it has arrived.
    EXPECT_EQ(viewer->set_PositionVer(1.004), S_OK);
    EXPECT_EQ(viewerEvents->Take(), (std::vector<Event>{{kPosition, {0.0, 1.004}}}));
    double ver = 0;
    viewer->get_PositionVer(&ver);
    EXPECT_GT(ver, 1.0);

    // Horizontal writes, even with nothing to scroll sideways.
    EXPECT_EQ(viewer->set_PositionHor(0.5), S_OK);
    EXPECT_EQ(viewerEvents->Take(), (std::vector<Event>{{kPosition, {0.5, 1.004}}}));
}

TEST_F(ViewerControls, CurrentPageWriteAndThumbnailHitTests)
{
    viewer->SetSource(source->GetUnknown(), QELVIEW_ZOOM, 1.0, 0.0, 0.0);
    thumbnails->SetSource(source->GetUnknown(), -1.0, -1.0, -1.0);
    viewerEvents->Take();
    thumbnailEvents->Take();

    EXPECT_EQ(viewer->set_CurrentPage(3), S_OK);
    const double range = kHeight - 300;
    EXPECT_EQ(viewerEvents->Take(), (std::vector<Event>{{kPosition, {0.0, (3 * (400 + M)) / range}}, {kPage, {3}}}));
    LONG page = -1;
    viewer->get_CurrentPage(&page);
    EXPECT_EQ(page, 3);
    thumbnails->get_CurrentPage(&page);
    EXPECT_EQ(page, 3);  // the pair follows each other
    EXPECT_EQ(viewer->set_CurrentPage(3), S_OK);  // the same page again is answered too
    EXPECT_EQ(viewerEvents->Take(), (std::vector<Event>{{kPosition, {0.0, (3 * (400 + M)) / range}}, {kPage, {3}}}));
    EXPECT_EQ(viewer->set_CurrentPage(5), E_INVALIDARG);
    EXPECT_EQ(viewer->set_CurrentPage(-1), E_INVALIDARG);

    // Two thumbnails to a row of 300 pixels.
    auto* view = static_cast<engine::viewers::ThumbnailsView*>(ViewerWidget(thumbnails.Get()));
    const QRect third = view->Layout().CellRect(2);
    struct Case {
        QPoint point;
        LONG page;
    } cases[] = {
        {view->Layout().CellRect(0).center(), 0},
        {view->Layout().CellRect(1).topLeft(), 1},
        {third.center(), 2},
        {QPoint(third.left() - 3, third.center().y()), -1},  // left of the cell
        {QPoint(5, 5), -1},                                   // the top margin
        {QPoint(-10, 50), -1},
    };
    // The view has scrolled to show page 4's thumbnail: points are of the control's client area.
    double ver = 0;
    thumbnails->get_PositionVer(&ver);
    const int scrolled = qRound(ver * (view->Layout().DocumentSize().height() - view->height()));
    for (const Case& c : cases) {
        LONG hit = -7;
        EXPECT_EQ(thumbnails->GetPagePointInside(c.point.x(), c.point.y() - scrolled, &hit), S_OK);
        EXPECT_EQ(hit, c.page) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(thumbnails->GetPagePointInside(0, 0, nullptr), E_POINTER);
}

TEST_F(ViewerControls, DrawsTheRenderedPagesAndTheSourceWatermark)
{
    viewer->SetSource(source->GetUnknown(), QELVIEW_ZOOM, 1.0, 0.0, 0.0);
    QWidget* widget = ViewerWidget(viewer.Get());
    viewer->set_CurrentPage(2);  // the blue page at the top
    widget->grab();
    viewertest::Settle(PageCache::Instance());
    QImage shot = widget->grab().toImage();
    const QPoint middle(M + 100, M + 150);
    EXPECT_EQ(shot.pixelColor(middle), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(QPoint(M + 100, 2)).red(), 0x80);  // the margin above it

    // The source's watermark goes over the page at once (it is no part of the picture).
    source->set_Watermark(vpcom::BString("<Watermark mode=\"0\" text=\"MMMMMM\"><Attributes brush-color1=\"65535\" "
                                         "brush-alpha1=\"255\" font-name=\"Sans\" font-size=\"24\" font-bold=\"1\" />"
                                         "</Watermark>")
                              .Get());
    QApplication::processEvents();
    shot = widget->grab().toImage();
    int yellow = 0;
    for (int x = M; x < M + 200; ++x)
        for (int y = M + 150; y < M + 250; ++y)
            if (shot.pixelColor(x, y) == QColor(Qt::yellow)) ++yellow;
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(shot.pixelColor(QPoint(M + 5, M + 5)), QColor(Qt::blue));  // away from the text line

    // Closing through the source property shows nothing.
    VARIANT none;
    VariantInit(&none);
    none.vt = VT_UNKNOWN;
    none.punkVal = nullptr;
    EXPECT_EQ(Put(viewer.Get(), DISPID_QELDV_SOURCE, none), S_OK);
    shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(middle).red(), 0x80);
}

TEST_F(ViewerControls, AreRefusedWithoutTheUserInterfaceThread)
{
    HRESULT hr = S_OK;
    QThread* other = QThread::create([&] {
        ComPtr<IQELDocumentViewer> elsewhere;
        hr = engine::viewers::CreateDocumentViewer(elsewhere.ReleaseAndGetAddressOf());
        if (hr == S_OK) hr = viewer->set_PositionVer(0.5);
    });
    other->start();
    other->wait();
    delete other;
    EXPECT_EQ(hr, E_UNEXPECTED);
    EXPECT_EQ(viewer->set_PositionVer(0.5), S_OK);
}

}  // namespace

// As the preview frame makes them: by class identifier, from the registered module.
TEST(ViewerModule, BothControlsAreCreatedByClassIdentifierWithTheirWidgets)
{
    const char* bin = std::getenv("VP_BINARY_DIR");
    ASSERT_TRUE(bin);
    ASSERT_EQ(fixtures::Run({std::string(bin) + "/bin/regsvr", "-s", std::string(bin) + "/lib/QELOfficeComponents.so"}), 0);
    ComPtr<IQELDocumentViewer> viewer;
    ComPtr<IQELThumbnailsViewer> thumbnails;
    ASSERT_EQ(CoCreateInstance(CLSID_CQELDocumentViewer, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IQELDocumentViewer),
                               viewer.AsVoidOut()),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CQELThumbnailsViewer, nullptr, CLSCTX_INPROC_SERVER,
                               __uuidof(IQELThumbnailsViewer), thumbnails.AsVoidOut()),
              S_OK);
    EXPECT_TRUE(ViewerWidget(viewer.Get()));
    EXPECT_TRUE(ViewerWidget(thumbnails.Get()));
    EXPECT_EQ(viewer->set_ThumbnailsViewer(thumbnails.Get()), S_OK);
}
