// The converter's events end to end: a test double of the converter, registered by class
// identifier, raises a job's events from its own threads; the sink hands them to this
// (user-interface) thread, in the order they were raised, and keeps up with them.
#include "app/com/DocConverterEvents.h"
#include "app/model/DocumentList.h"
#include "platform/com/Runtime.h"
#include "tests/app/SinkTestSupport.h"
#include "tests/platform/com/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

using namespace AppCOMEvents;
using namespace servertest;
namespace fs = std::filesystem;

namespace {

struct Delivery {
    char kind;  // 's' start, 'f' file progress, 'p' job progress, 'd' done, 'e' error, 'c' complete
    LONG id;
    LONG value;
};

TEST(ConverterEventsTest, EventsFromTheConvertersThreadsArriveInOrder) {
    sinktest::EnsureApp();
    const std::string server = BinaryDir() + "/lib/vp_fake_converter.so";
    ASSERT_EQ(Regsvr({"-s", server}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));

    // Created as the main window does: by class identifier, run, then asked for the interface.
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(CoCreateInstance(CLSID_CQELOfficeUniversalConverter, nullptr, CLSCTX_ALL, __uuidof(IUnknown),
                               unknown.AsVoidOut()),
              S_OK);
    ASSERT_EQ(OleRun(unknown.Get()), S_OK);
    ComPtr<IQELOfficeUniversalConverter> converter;
    ASSERT_EQ(unknown.As(converter), S_OK);

    int owner = 0;
    auto* sink = new CDocConverterEvents(&owner);
    sink->AddRef();
    const auto uiThread = std::this_thread::get_id();
    std::vector<Delivery> got;
    bool wrong = false;
    auto record = [&](TEventSender sender, char kind, LONG id, LONG value) {
        wrong |= sender != &owner || std::this_thread::get_id() != uiThread;
        got.push_back({kind, id, value});
    };
    sink->OnDestinationFileStart = [&](TEventSender s, LONG id) { record(s, 's', id, 0); };
    sink->OnProcessFile = [&](TEventSender s, LONG id, LONG p) { record(s, 'f', id, p); };
    sink->OnProcess = [&](TEventSender s, LONG p) { record(s, 'p', 0, p); };
    sink->OnDestinationFileComplete = [&](TEventSender s, LONG id) { record(s, 'd', id, 0); };
    sink->OnError = [&](TEventSender s, LONG code, LONG id, const std::string&) { record(s, 'e', id, code); };
    sink->OnComplete = [&](TEventSender s) { record(s, 'c', 0, 0); };
    ASSERT_TRUE(sink->Advise(converter.Get()));

    // The task comes from the document list, as at a conversion start.
    const fs::path dir = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "job";
    fs::create_directories(dir);
    CDocumentList list;
    for (const char* name : {"a.docx", "b.docx", "c.docx"}) {
        std::ofstream(dir / name) << "x";
        list.AddFile((dir / name).string())->SetFormat(65);
    }
    _tagConvertionParams params;
    params.OutputFolder = dir.string();
    params.OutputExtension = ".pdf";
    params.TargetFormat = 513;
    params.AcceptedInputs = {65};
    params.Selector = pcAllDocuments;
    const std::u16string task = list.GetConversionXml(&params);
    BSTR text = SysAllocStringLen(task.data(), static_cast<UINT>(task.size()));
    ASSERT_EQ(converter->Start(text), S_OK);
    SysFreeString(text);

    ASSERT_TRUE(sinktest::PumpUntil([&] { return !got.empty() && got.back().kind == 'c'; }, 60000));
    EXPECT_FALSE(wrong) << "a callback ran off the user-interface thread or with the wrong sender";

    // Nothing but progress is dropped, and progress only because the queue filled up.
    std::map<LONG, int> starts, dones;
    int progress = 0;
    LONG lastSequence = 0;
    std::map<LONG, bool> started, finished;
    for (const Delivery& d : got) {
        switch (d.kind) {
            case 's': ++starts[d.id]; started[d.id] = true; break;
            case 'd': ++dones[d.id]; finished[d.id] = true; break;
            case 'f':
                EXPECT_TRUE(started[d.id] && !finished[d.id]) << "progress outside its document's run";
                [[fallthrough]];
            case 'p':
                ++progress;
                EXPECT_GT(d.value, lastSequence) << "events out of order";
                lastSequence = d.value;
                break;
            default: break;
        }
    }
    for (LONG id : {1, 2, 3}) {
        EXPECT_EQ(starts[id], 1) << id;
        EXPECT_EQ(dones[id], 1) << id;
    }
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const Delivery& d) { return d.kind == 'c'; }), 1);
    EXPECT_GT(progress, 0);
    EXPECT_LE(progress, 3 * (150 + 3));

    sink->ClearCallbacks();
    sink->Unadvise();
    EXPECT_EQ(sink->RefCount(), 1u);
    sink->Release();
    converter.Reset();
    unknown.Reset();
    CoUninitialize();
    EXPECT_EQ(Regsvr({"-u", "-s", server}), 0);
}

}  // namespace
