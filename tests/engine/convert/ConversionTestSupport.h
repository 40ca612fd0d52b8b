// What the converter tests share: a GUI application for drawing, an event recorder, documents
// opened as the files cache holds them, task texts and outside readers.
#pragma once

#include "engine/OfficeDocument.h"
#include "engine/convert/ConversionRunner.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace convtest {

// Keeps every event; progress events are counted, the others kept as text ("40:1", "800:code:1").
class RecordingEvents : public engine::ConversionEvents {
public:
    void JobProgress(int32_t millionths) override;
    void JobCompleted() override;
    void DocumentStarted(int id) override;
    void DocumentProgress(int32_t millionths, int id) override;
    void DocumentCompleted(int id) override;
    void DocumentFailed(int32_t code, int id, const std::string& reason) override;

    std::vector<std::string> Stream() const;           // without progress
    std::vector<std::string> StreamOf(int id) const;   // one document's, without progress
    std::vector<int32_t> JobProgressValues() const;
    long PartialProgressCount() const;  // document progress events short of the whole
    std::string ReasonOf(int id) const;
    void Clear();
    // Waits at most `bound` until the stream (without progress) holds `count` events.
    bool WaitForStream(size_t count, std::chrono::seconds bound);

private:
    // `id`: the document the event belongs to; null for the job's own.
    void Add(std::string event, const int* id);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> stream_;
    std::vector<std::pair<int, std::string>> byDocument_;
    std::vector<int32_t> jobProgress_;
    std::map<int, std::string> reasons_;
};

// A files cache stand-in: documents by id, opened (and parsed) as the application does.
class Documents {
public:
    // Opens `path` (with `password`); the parse runs in the background. Fails the test on error.
    // Opened and, unless parse is false, parsed as a shown document is.
    std::shared_ptr<engine::OfficeDocument> Add(int id, const std::string& path, const std::string& password = {},
                                                bool parse = true);
    // The document of `existing` under a second id as well (one document in several places of a job).
    void Alias(int id, int existing);
    void Remove(int id);
    engine::ConversionRunner::DocumentLookup Lookup();

private:
    std::mutex lock_;
    std::map<int, std::shared_ptr<engine::OfficeDocument>> documents_;
};

struct TaskEntry {
    int id;
    std::string source;
    int sourceFormat;
    std::string destination;
    int targetFormat;
    std::string options = "<Options><Watermarks></Watermarks></Options>";
};
// The task text as the application writes it.
std::string TaskXml(const std::vector<TaskEntry>& entries);
std::string Escape(const std::string& text);

// PDFs of real text come from the fixtures' writer.
using fixtures::WriteTextPdf;
// Standard output of a program run from an argument list; empty when it fails.
std::string Capture(const std::vector<std::string>& argv);
std::string ReadFile(const std::string& path);
// Files of a folder, sorted, names only.
std::vector<std::string> ListFolder(const std::string& folder);
// A fresh empty folder below the scratch folder, with a trailing '/'.
std::string MakeFolder(const std::string& name);

// The frame of the tests that run jobs: a runner over the test office pool, with its documents
// and events. `parallel`: documents converted at once; `expectConverted`: RunJob expects every
// document of the job converted.
class JobTest : public ::testing::Test {
protected:
    explicit JobTest(int parallel, bool expectConverted = true)
        : runner_(events_, documents_.Lookup(), fixtures::TestOfficePool(), parallel), expectConverted_(expectConverted)
    {
    }

    // Runs the job to its end.
    void RunJob(const std::vector<TaskEntry>& entries);

    Documents documents_;
    RecordingEvents events_;
    engine::ConversionRunner runner_;

private:
    bool expectConverted_;
};

// The words of a text (UTF-8), lower-cased, without punctuation: runs of ASCII letters and
// digits, and each character of Japanese, Chinese or Thai (written without spaces) by itself.
std::vector<std::string> Words(const std::string& text);
// How many of `expected` (counted with repeats) are found among `written`.
size_t WordsKept(const std::vector<std::string>& expected, const std::vector<std::string>& written);

}  // namespace convtest
