#include "tests/engine/convert/ConversionTestSupport.h"

#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/QtGuiEnvironment.h"
#include "tests/engine/fixtures/TestOfficePool.h"
#include "platform/process/ChildProcess.h"
#include "platform/xml/XmlEscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace convtest {
namespace {

// Drawing text (watermarks, PDF pages) needs the GUI application of the process.
[[maybe_unused]] ::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new fixtures::QtGuiEnvironment);

}  // namespace

void RecordingEvents::JobProgress(int32_t millionths)
{
    std::lock_guard guard(lock_);
    jobProgress_.push_back(millionths);
}

void RecordingEvents::Add(std::string event, const int* id)
{
    std::lock_guard guard(lock_);
    if (id) byDocument_.emplace_back(*id, event.substr(0, event.find(':')));
    stream_.push_back(std::move(event));
    changed_.notify_all();
}

bool RecordingEvents::WaitForStream(size_t count, std::chrono::seconds bound)
{
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, bound, [&] { return stream_.size() >= count; });
}

void RecordingEvents::JobCompleted() { Add("30", nullptr); }

void RecordingEvents::DocumentStarted(int id) { Add("40:" + std::to_string(id), &id); }

void RecordingEvents::DocumentProgress(int32_t millionths, int id)
{
    std::lock_guard guard(lock_);
    byDocument_.emplace_back(id, millionths == 1000000 ? "60:all" : "60");
}

void RecordingEvents::DocumentCompleted(int id) { Add("50:" + std::to_string(id), &id); }

void RecordingEvents::DocumentFailed(int32_t code, int id, const std::string& reason)
{
    std::ostringstream text;
    text << "800:" << std::hex << static_cast<uint32_t>(code) << ":" << std::dec << id;
    {
        std::lock_guard guard(lock_);
        reasons_[id] = reason;
    }
    Add(text.str(), &id);
}

std::vector<std::string> RecordingEvents::Stream() const
{
    std::lock_guard guard(lock_);
    return stream_;
}

std::vector<std::string> RecordingEvents::StreamOf(int id) const
{
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    for (const auto& [doc, event] : byDocument_)
        if (doc == id && (out.empty() || out.back() != event || event != "60")) out.push_back(event);
    return out;
}

long RecordingEvents::PartialProgressCount() const
{
    std::lock_guard guard(lock_);
    return std::count_if(byDocument_.begin(), byDocument_.end(), [](const auto& entry) { return entry.second == "60"; });
}

std::vector<int32_t> RecordingEvents::JobProgressValues() const
{
    std::lock_guard guard(lock_);
    return jobProgress_;
}

std::string RecordingEvents::ReasonOf(int id) const
{
    std::lock_guard guard(lock_);
    const auto it = reasons_.find(id);
    return it == reasons_.end() ? std::string() : it->second;
}

void RecordingEvents::Clear()
{
    std::lock_guard guard(lock_);
    stream_.clear();
    byDocument_.clear();
    jobProgress_.clear();
    reasons_.clear();
}

std::shared_ptr<engine::OfficeDocument> Documents::Add(int id, const std::string& path, const std::string& password,
                                                       bool parse)
{
    // One pool for the whole executable: two pools would share a LibreOffice profile.
    auto document = std::make_shared<engine::OfficeDocument>(&fixtures::TestOfficePool());
    document->SetTempDirectory(fixtures::ScratchDir());
    if (!password.empty()) document->SetPassword(password);
    const int32_t opened = document->Open(path);
    EXPECT_EQ(opened, 0) << path << ": " << document->LastError();
    if (parse) document->StartParse({});
    std::lock_guard guard(lock_);
    documents_[id] = document;
    return document;
}

void Documents::Alias(int id, int existing)
{
    std::lock_guard guard(lock_);
    documents_[id] = documents_.at(existing);
}

void Documents::Remove(int id)
{
    std::lock_guard guard(lock_);
    documents_.erase(id);
}

engine::ConversionRunner::DocumentLookup Documents::Lookup()
{
    return [this](int id) -> std::shared_ptr<engine::OfficeDocument> {
        std::lock_guard guard(lock_);
        const auto it = documents_.find(id);
        return it == documents_.end() ? nullptr : it->second;
    };
}

std::string Escape(const std::string& text) { return vpxml::EscapeAttribute(text); }

std::string TaskXml(const std::vector<TaskEntry>& entries)
{
    std::string xml = "<Vellumport>";
    for (const TaskEntry& e : entries)
        xml += "<Document><Source filename=\"" + Escape(e.source) + "\" id=\"" + std::to_string(e.id) +
               "\" filetype=\"" + std::to_string(e.sourceFormat) + "\"/><Destinations><Destination filename=\"" +
               Escape(e.destination) + "\" filetype=\"" + std::to_string(e.targetFormat) + "\">" + e.options +
               "</Destination></Destinations></Document>";
    return xml + "</Vellumport>";
}

std::string Capture(const std::vector<std::string>& argv)
{
    proc::ChildOptions options;
    options.output = proc::ChildOptions::Output::Capture;
    const proc::RunResult result = proc::Run(argv, options, std::chrono::minutes(2));
    return result.ok() ? result.output : std::string();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string MakeFolder(const std::string& name)
{
    const std::string folder = fixtures::ScratchDir() + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    const auto end = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            if (std::isalnum(lead)) word += static_cast<char>(std::tolower(lead));
            else end();
            ++at;
            continue;
        }
        end();
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t c = lead & (0x7F >> length);
        for (size_t n = 1; n < length && at + n < text.size(); ++n) c = (c << 6) | (text[at + n] & 0x3F);
        // Kana, CJK ideographs, Thai.
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
            (c >= 0x0E01 && c <= 0x0E5B))
            words.push_back(text.substr(at, length));
        at += length;
    }
    end();
    return words;
}

size_t WordsKept(const std::vector<std::string>& expected, const std::vector<std::string>& written)
{
    std::multiset<std::string> available(written.begin(), written.end());
    size_t found = 0;
    for (const std::string& word : expected)
        if (auto at = available.find(word); at != available.end()) {
            available.erase(at);
            ++found;
        }
    return found;
}

void JobTest::RunJob(const std::vector<TaskEntry>& entries)
{
    std::string error;
    ASSERT_TRUE(runner_.Start(TaskXml(entries), fixtures::ScratchDir(), &error)) << error;
    runner_.Wait();
    if (!expectConverted_) return;
    for (const TaskEntry& e : entries)
        EXPECT_EQ(events_.StreamOf(e.id).back(), "50") << e.destination << ": " << events_.ReasonOf(e.id);
}

}  // namespace convtest
