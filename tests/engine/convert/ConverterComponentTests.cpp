// The universal converter as the application reaches it: created by class identifier, given
// the files cache, started with a task, its events arriving at a connected sink.
#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/ActiveXCtrls/IQELOfficeUniversalConverter.h"
#include "engine/backends/FormatCodes.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispParams.h"
#include "platform/com/Runtime.h"
#include "tests/engine/com/ComponentTestSupport.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "platform/process/ScratchFolder.h"
#include "platform/win/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace comptest;
using namespace convtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Notes the converter's events ("40:1", "800:2" ...; progress events are counted).
class ConverterSink : public EventSink<ConverterSink, _IQELOfficeUniversalConverterEvents> {
public:
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        std::lock_guard guard(lock_);
        switch (id) {
        case DISPID_QELUC_ONPROCESS: ++jobProgress; break;
        case DISPID_QELUC_ONPROCESSFILE: ++fileProgress; break;
        case DISPID_QELUC_ONCOMPLETE: events.push_back("30"); break;
        case DISPID_QELUC_ONERROR:
            events.push_back("800:" + std::to_string(vpcom::DispParamLong(params, 1)));
            codes.push_back(vpcom::DispParamLong(params, 0));
            if (const VARIANT* why = vpcom::DispParamAt(params, 2); why && why->vt == VT_BSTR)
                reasons.push_back(vpcom::BStrToUtf8(why->bstrVal));
            break;
        default: events.push_back(std::to_string(id) + ":" + std::to_string(vpcom::DispParamLong(params, 0)));
        }
        return S_OK;
    }
    std::vector<std::string> Events()
    {
        std::lock_guard guard(lock_);
        return events;
    }
    bool WaitForEnd(std::chrono::seconds bound)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard guard(lock_);
                if (!events.empty() && events.back() == "30") return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::mutex lock_;
    std::vector<std::string> events;
    std::vector<LONG> codes;
    std::vector<std::string> reasons;
    int jobProgress = 0;
    int fileProgress = 0;
};

class ConverterComponent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterComponents(); }
};

// The folder of a run that crashed goes when the next run starts, with the half-written output
// its journal names, also when that run never converts anything.
TEST_F(ConverterComponent, ItsCreationClearsWhatACrashedRunLeft)
{
    const auto temp = win::SystemTempFolder();
    ASSERT_TRUE(temp);
    const std::string partial = fixtures::ScratchDir() + ".~report.AB12CD.pdf";
    std::ofstream(partial) << "half";
    std::string run = *temp + proc::kRunFolderPrefix + "999999997-XXXXXX";
    ASSERT_TRUE(::mkdtemp(run.data()));
    const std::string journal = run + "/outputs.journal";
    std::ofstream(journal, std::ios::binary) << partial << '\0';
    ::chmod(journal.c_str(), 0600);  // as a run writes it: its user's alone

    auto converter = Create<IQELOfficeUniversalConverter>(CLSID_CQELOfficeUniversalConverter);
    ASSERT_TRUE(converter);
    EXPECT_FALSE(std::filesystem::exists(run));
    EXPECT_FALSE(std::filesystem::exists(partial));
}

TEST_F(ConverterComponent, ConvertsTheCachedDocumentsAndRaisesTheJobsEvents)
{
    auto converter = Create<IQELOfficeUniversalConverter>(CLSID_CQELOfficeUniversalConverter);
    auto cache = Create<IQELOfficeFilesCache>(CLSID_CQELOfficeFilesCache);
    auto file = Create<IQELOfficeFile>(CLSID_CQELOfficeFile);
    ASSERT_TRUE(converter && cache && file);

    BSTR task = vpcom::AllocBStr("<Vellumport></Vellumport>");
    EXPECT_EQ(converter->Start(task), E_UNEXPECTED);  // no cache yet
    SysFreeString(task);
    ASSERT_EQ(converter->set_OfficeFilesCache(cache.Get()), S_OK);
    const std::string temp = MakeFolder("component-temp");
    BSTR folder = vpcom::AllocBStr(temp);
    ASSERT_EQ(converter->set_TempDirectory(folder), S_OK);
    BSTR back = nullptr;
    ASSERT_EQ(converter->get_TempDirectory(&back), S_OK);
    EXPECT_EQ(vpcom::BStrToUtf8(back), temp);
    SysFreeString(back);

    const std::string source = fixtures::WritePdf("component.pdf", {{}, {}});
    BSTR path = vpcom::AllocBStr(source);
    ASSERT_EQ(file->set_TempDirectory(folder), S_OK);
    ASSERT_EQ(file->OpenFile(path, 0), S_OK);
    ASSERT_EQ(cache->AddFile(1, file.Get()), S_OK);
    SysFreeString(path);
    SysFreeString(folder);

    ComPtr<ConverterSink> sink = vpcom::MakeObject<ConverterSink>(nullptr);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(converter.As(container), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(__uuidof(_IQELOfficeUniversalConverterEvents), point.ReleaseAndGetAddressOf()),
              S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink->GetUnknown(), &cookie), S_OK);

    BSTR garbage = vpcom::AllocBStr("<Vellumport><Document>");
    EXPECT_EQ(converter->Start(garbage), E_INVALIDARG);
    SysFreeString(garbage);
    EXPECT_TRUE(sink->Events().empty());

    const std::string out = MakeFolder("component-out");
    task = vpcom::AllocBStr(TaskXml({{1, source, engine::FormatPdf, out + "copy.pdf", engine::FormatPdf},
                                     {2, "/closed.pdf", engine::FormatPdf, out + "closed.pdf", engine::FormatPdf}}));
    ASSERT_EQ(converter->Start(task), S_OK);
    ASSERT_TRUE(sink->WaitForEnd(std::chrono::seconds(60)));
    SysFreeString(task);
    std::vector<std::string> events = sink->Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "30"), 1);
    // Documents run side by side: each one's story is in order, the job's end is last.
    std::vector<std::string> first, second;
    for (const std::string& e : events) {
        if (e == "40:1" || e == "50:1") first.push_back(e);
        if (e == "40:2" || e == "800:2") second.push_back(e);
    }
    EXPECT_THAT(first, ElementsAre("40:1", "50:1"));
    EXPECT_THAT(second, ElementsAre("40:2", "800:2"));
    EXPECT_EQ(sink->codes, std::vector<LONG>{static_cast<LONG>(0x80040390u)});
    // And why, in words, for the program to tell the user.
    EXPECT_THAT(sink->reasons, ElementsAre(HasSubstr("not open")));
    EXPECT_GT(sink->jobProgress, 0);
    EXPECT_GT(sink->fileProgress, 0);
    EXPECT_THAT(ListFolder(out), ElementsAre("copy.pdf"));
    point->Unadvise(cookie);
}

// The application's pattern: the sink holds the converter and lets it go when the job ends.
class ReleasingSink : public EventSink<ReleasingSink, _IQELOfficeUniversalConverterEvents> {
public:
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (id != DISPID_QELUC_ONCOMPLETE) return S_OK;
        ComPtr<IQELOfficeUniversalConverter> last;
        {
            std::lock_guard guard(lock_);
            last.Swap(converter);
        }
        last.Reset();  // the last reference: the converter ends inside its own event
        std::lock_guard guard(lock_);
        released = true;
        changed_.notify_all();
        return S_OK;
    }
    bool WaitForRelease(std::chrono::seconds bound)
    {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, bound, [this] { return released; });
    }

    std::mutex lock_;
    std::condition_variable changed_;
    ComPtr<IQELOfficeUniversalConverter> converter;
    bool released = false;
};

TEST_F(ConverterComponent, ASinkMayReleaseTheConverterFromTheJobsCompletion)
{
    auto cache = Create<IQELOfficeFilesCache>(CLSID_CQELOfficeFilesCache);
    ComPtr<ReleasingSink> sink = vpcom::MakeObject<ReleasingSink>(nullptr);
    {
        auto converter = Create<IQELOfficeUniversalConverter>(CLSID_CQELOfficeUniversalConverter);
        ASSERT_TRUE(converter && cache);
        ASSERT_EQ(converter->set_OfficeFilesCache(cache.Get()), S_OK);
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(converter.As(container), S_OK);
        ComPtr<IConnectionPoint> point;
        ASSERT_EQ(container->FindConnectionPoint(__uuidof(_IQELOfficeUniversalConverterEvents),
                                                 point.ReleaseAndGetAddressOf()),
                  S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(point->Advise(sink->GetUnknown(), &cookie), S_OK);
        point.Reset();
        container.Reset();
        const std::string out = MakeFolder("component-release");
        BSTR task = vpcom::AllocBStr(TaskXml({{1, "/a.pdf", engine::FormatPdf, out + "a.pdf", engine::FormatPdf},
                                              {2, "/b.pdf", engine::FormatPdf, out + "b.pdf", engine::FormatPdf},
                                              {3, "/c.pdf", engine::FormatPdf, out + "c.pdf", engine::FormatPdf}}));
        std::lock_guard guard(sink->lock_);  // the completion waits until the sink holds the only reference
        ASSERT_EQ(converter->Start(task), S_OK);
        SysFreeString(task);
        sink->converter.Swap(converter);
    }
    EXPECT_TRUE(sink->WaitForRelease(std::chrono::seconds(60)));
}

}  // namespace
