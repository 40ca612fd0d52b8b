// Document records and the document list: ids, lookups, reference counts, the state set,
// marking and counting.
#include "app/model/DocumentList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A scratch folder with a few small files.
class DocumentListTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // The process id keeps test runs going at the same time out of each other's folders. Tests
        // within one process share the name, which works because TearDown removes the folder
        // before the next SetUp makes it again.
        dir_ = fs::path(tmp ? tmp : "/tmp") / ("doclist-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string MakeFile(const std::string& name, const std::string& content = "hello") {
        fs::path p = dir_ / name;
        // The unnamed stream is closed at the end of this statement, so the whole content is on
        // disk before AddFile looks at the size. Writing an existing name again replaces its
        // content.
        std::ofstream(p) << content;
        return p.string();
    }
    // Adds n files with the given format and state.
    void AddDocs(CDocumentList& list, const std::vector<std::pair<int16_t, TDocState>>& docs) {
        for (const auto& [format, state] : docs) {
            // The current count makes the names differ: f0.txt, f1.txt and so on. The assertion
            // below leaves only this helper when it fails, so the calling test would go on with a
            // shorter list.
            TDocumentInfo* doc = list.AddFile(MakeFile("f" + std::to_string(list.Count()) + ".txt"));
            ASSERT_NE(doc, nullptr);
            doc->SetFormat(format);
            doc->SetState(state);
        }
    }
    fs::path dir_;
};

TEST(VectorListTest, OwnsItsElementsAndIgnoresBadIndexes) {
    // Static because the destructor of a local struct cannot use an ordinary local variable of the
    // test.
    static int destroyed;
    destroyed = 0;  // each run of the test counts afresh
    struct Item {
        ~Item() { ++destroyed; }
    };
    CVectorList<Item> list;
    Item* a = new Item;
    Item* b = new Item;
    Item* c = new Item;
    list.Add(a);
    list.Add(b);
    list.Add(c);
    EXPECT_EQ(list.IndexOf(b), 1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);

    list.Exchange(0, list.Count());  // out of range: nothing
    list.Exchange(-1, 0);
    EXPECT_EQ(list.Get(0), a);
    list.Exchange(0, 2);
    EXPECT_EQ(list.Get(0), c);
    EXPECT_EQ(list.Get(2), a);

    list.Delete(3);
    list.Delete(-1);
    EXPECT_EQ(destroyed, 0);
    // The exchange left the order c, b, a. Removing index 1 destroys b and moves a from index 2
    // down to 1.
    list.Delete(1);  // b
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1), a);
    // Clear destroys the two that are left, c and a, which brings the count from 1 to 3. None of
    // the three pointers may be followed after this.
    list.Clear();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(list.Count(), 0);
}

TEST(FormatSetTest, MembershipStaysWithinTheCodeRange) {
    // The last two codes test the lower edge: -1 is dropped, while 0 is a valid member. 1031 lies
    // just past the upper edge.
    TFormatSet set{65, 513, 1026, 1030, 1031, -1, 0};
    for (int code : {0, 65, 513, 1026, 1030}) EXPECT_TRUE(set.Contains(code)) << code;
    for (int code : {1, 64, 66, 1031, -1, 5000}) EXPECT_FALSE(set.Contains(code)) << code;
    EXPECT_EQ(set.Bytes()[8], 0x02);    // 65 is bit 1 of byte 8
    // Byte 128 starts at code 1024, so 1026 is bit 2 (0x04) and 1030 is bit 6 (0x40). Had 1031
    // been taken, bit 7 would make it 0xC4.
    EXPECT_EQ(set.Bytes()[128], 0x44);  // 1026 and 1030; 1031 was not taken
    set.Exclude(65);
    EXPECT_FALSE(set.Contains(65));
}

TEST_F(DocumentListTest, AddFileGivesFreshIdsAndRefusesWhatIsNotAFile) {
    CDocumentList list;
    const std::string path = MakeFile("a.txt", "12345");
    TDocumentInfo* first = list.AddFile(path);
    // The same path may be listed twice; each call makes a record of its own.
    TDocumentInfo* second = list.AddFile(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Id, 1);
    EXPECT_EQ(second->Id, 2);
    EXPECT_EQ(first->State(), TDocState({dsReady}));
    EXPECT_EQ(first->FileSize(), 5u);
    EXPECT_GT(first->LastWriteTime, 40000.0);  // a date after 2009, in days since 1899
    EXPECT_GT(first->CreationTime, 40000.0);
    EXPECT_EQ(first->Preview.zoom, -248);
    EXPECT_EQ(first->Preview.imageIndex, -1);
    EXPECT_EQ(list.IndexOfPath(path), 0);  // the first of the two

    EXPECT_EQ(list.AddFile((dir_ / "missing.txt").string()), nullptr);
    EXPECT_EQ(list.AddFile(dir_.string()), nullptr);  // a folder
    EXPECT_EQ(list.AddFile(""), nullptr);

    EXPECT_EQ(list.FindById(2), second);
    EXPECT_EQ(list.FindById(3), nullptr);
    EXPECT_EQ(list.IndexOfPath(dir_.string() + "/"), -1);  // no file-name part
    EXPECT_EQ(list.IndexOfPath(dir_.string() + "/A.txt"), -1);  // case matters

    // Ids are never reused, not even after Clear.
    list.Clear();
    // Only 1 and 2 were given out before, so getting 3 also shows that the refused calls above
    // used up no id.
    EXPECT_EQ(list.AddFile(path)->Id, 3);
}

TEST_F(DocumentListTest, NonAsciiPathsAreKept) {
    CDocumentList list;
    const std::string path = MakeFile("Отчёт 報告 é.txt");
    TDocumentInfo* doc = list.AddFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FileName, path);
    EXPECT_EQ(list.IndexOfPath(path), 0);
}

TEST_F(DocumentListTest, DeletedRecordLivesWhileAThreadHoldsIt) {
    CDocumentList list;
    TDocumentInfo* doc = list.AddFile(MakeFile("held.txt"));
    doc->AddRef();  // a preparation thread takes it
    // The count leaves out one holder: 1 stands for the list and the thread together, and 0 after
    // the deletion for the thread alone. Zero therefore does not mean that the record is gone.
    EXPECT_EQ(doc->RefCount(), 1);
    doc->SetState({dsCancel});  // what deleting leaves for the thread
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(doc->RefCount(), 0);
    EXPECT_TRUE(doc->HasState(dsCancel));  // still readable by the thread
    doc->Release();  // the last holder destroys it
}

TEST_F(DocumentListTest, StateChangesFromSeveralThreadsAreNotLost) {
    CDocumentList list;
    TDocumentInfo* doc = list.AddFile(MakeFile("s.txt"));
    // A new record starts with dsReady; emptying the set lets the final comparison name just the
    // elements the threads add.
    doc->SetState({});
    std::vector<std::thread> threads;
    const int elements[] = {dsPreparing, dsParsed, dsPrinting, dsShown};
    for (int e : elements)
        threads.emplace_back([doc, e] {
            for (int i = 0; i < 20000; ++i) {
                // Each thread touches only its own element, but all of them share one state set.
                // If a change were a plain read followed by a write, one thread could put back an
                // old copy of another's element.
                doc->IncludeState(e);
                doc->ExcludeState(e);
            }
            // The loop ends with the element excluded, so this last step fixes the expected
            // result: all four present.
            doc->IncludeState(e);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(doc->State(), TDocState({dsPreparing, dsParsed, dsPrinting, dsShown}));
}

// dsError goes away when it stands alone, and stays when dsPrepareError or dsConvertFailed is set
// beside it.
TEST_F(DocumentListTest, ClearErrorKeepsAnExplainedError) {
    CDocumentList list;
    TDocumentInfo* doc = list.AddFile(MakeFile("e.txt"));
    struct Case {
        TDocState before;
        bool errorAfter;
    } cases[] = {
        {{dsReady, dsError}, false},
        {{dsReady, dsError, dsPrepareError}, true},
        {{dsReady, dsError, dsConvertFailed}, true},
    };
    for (const auto& c : cases) {
        doc->SetState(c.before);
        doc->ClearError();
        EXPECT_EQ(doc->HasState(dsError), c.errorAfter) << c.before.Bits();
    }
}

TEST_F(DocumentListTest, CountingFollowsTheStateAndFormatRules) {
    CDocumentList list;
    const TDocState good{dsReady, dsParsed};
    AddDocs(list, {
        {65, good},                               // 0 convertible
        {513, good},                              // 1 convertible
        {65, {dsReady, dsParsed, dsError}},       // 2 error
        {65, {dsReady, dsParsed, dsPreparing}},   // 3 still preparing
        {65, {dsReady}},                          // 4 not parsed
        {66, good},                               // 5 not in the set
        {-3, good},                               // 6 negative format
    });
    // Document 1 is one of the two convertible ones, so CountWithImages finds exactly one.
    list.Get(1)->ImageCount = 4;
    const TFormatSet set{65, 513};
    EXPECT_EQ(list.CountConvertible(set), 2);
    EXPECT_EQ(list.CountWithImages(set), 1);
    EXPECT_EQ(list.CountByState(dsPreparing), 1);
    EXPECT_EQ(list.CountByState(dsReady), 7);
    EXPECT_EQ(list.CountByState(15), 0);

    _tagConvertionParams params;
    params.AcceptedInputs = set;
    // A selector that is neither of the two constants is an index, and the chosen document must
    // still pass the convertible rules: 0 passes, 2 has an error and 5 has format 66. 7 is one
    // past the last index and -5 is no index, so both count nothing.
    struct Case {
        int32_t selector;
        int32_t selected;
    } cases[] = {{pcAllDocuments, 2}, {pcNoDocument, 0}, {0, 1}, {2, 0}, {5, 0}, {7, 0}, {-5, 0}};
    for (const auto& c : cases) {
        params.Selector = c.selector;
        EXPECT_EQ(list.CountSelected(params), c.selected) << c.selector;
    }
}

TEST_F(DocumentListTest, MarkingAndClearingTouchOnlyTheirBits) {
    CDocumentList list;
    AddDocs(list, {{65, {dsReady}}, {66, {dsReady}}, {65, {dsReady, dsError}}});
    _tagConvertionParams params;
    params.AcceptedInputs = {65};

    params.Selector = pcNoDocument;
    list.MarkQueued(params);
    EXPECT_EQ(list.CountByState(dsQueued), 0);
    params.Selector = 1;  // format 66 is not accepted
    list.MarkQueued(params);
    EXPECT_EQ(list.CountByState(dsQueued), 0);
    params.Selector = pcAllDocuments;
    list.MarkQueued(params);  // nothing but the format is tested: the error document too
    EXPECT_TRUE(list.Get(0)->HasState(dsQueued));
    EXPECT_FALSE(list.Get(1)->HasState(dsQueued));
    EXPECT_TRUE(list.Get(2)->HasState(dsQueued));

    list.Get(0)->IncludeState(dsOutputStarted);
    // ClearQueued takes away dsOutputStarted along with dsQueued, leaving dsReady alone.
    list.ClearQueued();
    EXPECT_EQ(list.Get(0)->State(), TDocState({dsReady}));

    // MarkJob goes by the set it is given, not by the params above, so format 66 is taken this
    // time. It sets dsQueued as well as dsInJob.
    list.MarkJob(TFormatSet{66});
    EXPECT_EQ(list.Get(1)->State(), TDocState({dsReady, dsQueued, dsInJob}));
    list.Get(1)->IncludeState(dsOutputStarted);
    // Unlike ClearQueued, ClearJob leaves dsQueued in place; it removes dsInJob and
    // dsOutputStarted.
    list.ClearJob();
    EXPECT_EQ(list.Get(1)->State(), TDocState({dsReady, dsQueued}));
}

}  // namespace
