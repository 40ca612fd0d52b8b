// Every source kind through every target that holds text, read back by readers other than our
// own: each conversion keeps the source's words as text, and none reports a converted file that
// lost them. The outputs and a table of what was kept stay in
// <build>/text-matrix for a person to open.
#include "engine/backends/FormatCodes.h"
#include "engine/com/BookleafImporter.h"
#include "engine/convert/ConversionJob.h"
#include "engine/convert/TargetConverter.h"
#include "engine/FictionBookRoute.h"
#include "engine/office/OfficeProcessPool.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <atomic>
#include <iostream>
#include <thread>
#include <sstream>

using namespace convtest;
namespace fs = std::filesystem;

namespace {

// The book: a heading and paragraphs of plain words, as a person writes them.
const char* const kBook = R"(# The harbour keeper

The old harbour keeper walked along the northern pier every morning before the boats returned.
He counted the ropes, listened to the gulls and wrote the weather into a small green notebook.

## Tides and lanterns

When the tide turned at noon, the water covered the lower steps and the lantern glass shone.
Children from the village brought bread, apples and questions about distant islands.

- copper kettles and wooden crates
- seven barrels of tar beside the warehouse

The keeper answered patiently, then climbed the tower to polish the great lamp until evening.
)";

// The slides: a title and a line each.
const char* const kSlides = R"(# Quarterly harbour review

Cargo volume rose steadily through autumn

# Repairs to the breakwater

Masons replaced forty granite blocks

# Plans for spring

Dredging the channel and painting the lighthouse
)";

// The three pages of the PDF.
const std::vector<std::string> kPdfPages = {
    "Minutes of the harbour board\nThe chairman opened the meeting at nine\nand welcomed the visiting engineers",
    "Second item concerned the budget\nThe treasurer reported higher costs\nfor timber rope and paint",
    "Third item concerned the ferry timetable\nSummer sailings begin in early June\nThe meeting closed at noon"};

// Sentences of a Japanese book: its paragraphs are all of them, from a different one each: some
// 540 characters, a dozen lines of the page, as a person writes them.
const char* const kJapaneseSentences[] = {
    "古い港の番人は、船が戻る前の毎朝、北の桟橋をゆっくりと歩いて見回るのを長年の習慣にしていた。",
    "彼は綱の数を数え、かもめの声に耳を傾け、その日の天気を小さな緑色の手帳に丁寧に書き留めた。",
    "正午に潮が変わると、水は下の石段を覆い、灯台の硝子は冬の弱い光を受けて静かに輝いた。",
    "村の子供たちはパンやりんごを持ってきては、遠い島々のことや昔の難破船について次々に尋ねた。",
    "番人は一つ一つの問いに辛抱強く答え、それから塔に登って夕方まで大きなランプを磨き続けた。",
    "倉庫の脇には銅のやかんと木箱が積まれ、七つのタールの樽が雨に濡れたまま並べられていた。",
    "嵐の夜には港の入口に赤い灯をともし、漁師たちが無事に帰るまで決して眠ることはなかった。",
    "春が来ると、彼は防波堤の石を調べ、ひびの入った所を記録して町の役場へ手紙で知らせた。",
    "夏の夕暮れには観光客が桟橋に集まり、沈む夕日と灯台の影を写真に収めようと待っていた。",
    "秋になると渡り鳥が南へ向かい、番人は手帳に鳥の数と風の向きを毎日欠かさず書き加えた。",
    "冬の朝には桟橋に霜が降り、番人は滑らないように古い長靴を履いて一歩ずつ慎重に歩いた。",
    "年老いた番人が引退する日、村人たちは灯台の下に集まり、長い間の働きに心から感謝した。"};

std::string JapaneseBook()
{
    std::string book = "# 港の番人\n";
    const size_t count = std::size(kJapaneseSentences);
    for (size_t paragraph = 0; paragraph < 10; ++paragraph) {
        book += "\n";
        for (size_t n = 0; n < count; ++n) book += kJapaneseSentences[(paragraph + n) % count];
        book += "\n";
    }
    return book;
}

struct Source {
    const char* name;  // the file's name
    int format;
    std::string path;
    std::vector<std::string> words;
};

// The targets that hold text (pictures hold none).
const int kTextTargets[] = {engine::FormatPdf,  engine::FormatDocx, engine::FormatDoc,  engine::FormatOdt,
                            engine::FormatRtf,  engine::FormatTxt,  engine::FormatHtml, engine::FormatMht,
                            engine::kTargetRichHtml, engine::FormatEpub, engine::FormatFb2, engine::FormatMobi};

std::string ExtensionOf(int target)
{
    switch (target) {
    case engine::FormatPdf: return ".pdf";
    case engine::FormatDocx: return ".docx";
    case engine::FormatDoc: return ".doc";
    case engine::FormatOdt: return ".odt";
    case engine::FormatRtf: return ".rtf";
    case engine::FormatTxt: return ".txt";
    case engine::FormatHtml: return ".html";
    case engine::FormatMht: return ".mht";
    case engine::FormatEpub: return ".epub";
    case engine::FormatFb2: return ".fb2";
    case engine::FormatMobi: return ".mobi";
    default: return "";  // rich HTML: a folder
    }
}

bool IsWordProcessing(int target)
{
    return target == engine::FormatDocx || target == engine::FormatDoc || target == engine::FormatOdt ||
           target == engine::FormatRtf;
}

struct Case {
    const Source* source = nullptr;
    int target = 0;
    int id = 0;
    std::string output;
    // What came out.
    bool converted = false;
    std::string reason;
    size_t kept = 0;
    int pages = 0;  // of a word-processing or PDF output, as LibreOffice or poppler count them
};

int PdfPages(const std::string& pdf)
{
    std::istringstream info(Capture({"pdfinfo", pdf}));
    for (std::string line; std::getline(info, line);)
        if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
    return 0;
}

// The horizontal resolution of each picture of a PDF, as poppler's pdfimages lists them.
std::vector<int> PictureDpi(const std::string& pdf)
{
    std::vector<int> dpi;
    std::istringstream list(Capture({"pdfimages", "-list", pdf}));
    std::string line;
    for (int header = 0; header < 2 && std::getline(list, line); ++header) {
    }
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int n = 0; n < 13 && fields >> field; ++n) {
        }
        dpi.push_back(std::atoi(field.c_str()));
    }
    return dpi;
}

// The text a reader finds in an output: LibreOffice lays out word-processing files (as a user
// opens them), the reader script takes the rest.
std::string ReadBack(Case& c, const std::string& readFolder)
{
    std::string file = c.output;
    if (IsWordProcessing(c.target)) {
        engine::OfficeTask task;
        task.source = c.output;
        task.target = readFolder + fs::path(c.output).filename().string() + ".pdf";
        if (!fixtures::TestOfficePool().Convert(task).ok()) return {};
        file = task.target;
    }
    if (file.size() > 4 && file.substr(file.size() - 4) == ".pdf") c.pages = PdfPages(file);
    const char* source = std::getenv("VP_SOURCE_DIR");
    return Capture({"/usr/bin/python3", std::string(source ? source : ".") + "/tests/engine/convert/read_text.py", file});
}

// ---- Whole-document rows: an FB2 book with pictures, a text file in Latin-1 ----------------

// The Latin-1 text: plain lines whose accented words a wrong decoding would break.
const char* const kLatinText =
    "Harbour caf\xE9 notes\r\n\r\n"
    "The keeper's daughter served cr\xE8me br\xFBl\xE9" "e to the se\xF1or from the ferry.\r\n"
    "He told a na\xEFve fable of \xC6sop about gulls, tides and the fa\xE7" "ade of the old customs house.\r\n"
    "Every evening the pilots met at the d\xE9p\xF4t to read the weather and mend their nets.\r\n";
// Phrases of it that every target keeps letter for letter (UTF-8).
const char* const kLatinPhrases[] = {"cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", "se\xC3\xB1or", "na\xC3\xAFve",
                                     "\xC3\x86sop", "d\xC3\xA9p\xC3\xB4t"};
constexpr int kBookPictures = 2;

// The Latin-1 text as UTF-8, for its words.
std::string Utf8OfLatin1(const std::string& latin)
{
    std::string text;
    for (unsigned char c : latin) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The sources of these rows, made in `in` and added to `sources`.
void AddWholeDocumentSources(const std::string& in, std::vector<Source>* sources)
{
    std::ofstream(in + "latin1.txt", std::ios::binary) << kLatinText;
    sources->push_back({"latin1.txt", engine::FormatTxt, in + "latin1.txt", Words(Utf8OfLatin1(kLatinText))});

    // The book with a picture after its first paragraph and one at its end, kept by pandoc as
    // <binary> parts of the FB2 book.
    std::string book = kBook;
    book.insert(book.find("\n\n## "), "\n\n![The lamp](lamp.png)");
    book += "\n![The pier](pier.png)\n";
    std::ofstream(in + "pictures.md") << book;
    const std::pair<const char*, Qt::GlobalColor> pictures[] = {{"lamp.png", Qt::darkYellow}, {"pier.png", Qt::darkBlue}};
    for (const auto& [name, colour] : pictures) {
        QImage picture(96, 64, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(in + name)));
    }
    ASSERT_EQ(fixtures::Run({"pandoc", "--standalone", "--metadata", "title=Harbour", "--resource-path", in, "-o",
                             in + "pictures.fb2", in + "pictures.md"}),
              0);
    ASSERT_NE(ReadFile(in + "pictures.fb2").find("<binary"), std::string::npos);
    sources->push_back({"pictures.fb2", engine::FormatFb2, in + "pictures.fb2", Words(kBook)});
}

// How many pictures a reader finds shown in an output (each one present, not only linked);
// -1 for a target not counted here (DOC, RTF, text, Mobi, rich HTML, whose pages are pictures).
const char* const kCountPictures = R"py(
import email, os, posixpath, re, subprocess, sys, zipfile
path = sys.argv[1]
ext = os.path.splitext(path)[1].lower()
IMG = re.compile(rb'<(?:img|image)\b[^>]*?(?:src|href)\s*=\s*"([^"]+)"', re.I)
def shown(names, read):
    count = 0
    for name in names:
        for target in IMG.findall(read(name)):
            target = target.decode()
            if target.startswith('data:'):
                count += 1
            elif posixpath.normpath(posixpath.join(posixpath.dirname(name), target)) in names:
                count += 1
    return count
if ext == '.pdf':
    out = subprocess.run(['pdfimages', '-list', path], capture_output=True, text=True).stdout
    print(len(out.splitlines()[2:]))
elif ext in ('.docx', '.odt'):
    with zipfile.ZipFile(path) as z:
        folder = 'word/media/' if ext == '.docx' else 'Pictures/'
        print(len([n for n in z.namelist() if n.startswith(folder) and not n.endswith('/')]))
elif ext == '.epub':
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        pages = [n for n in names if n.lower().endswith(('.xhtml', '.html', '.htm'))]
        print(shown(names, lambda n: z.read(n) if n in pages else b''))
elif ext == '.mht':
    with open(path, 'rb') as f:
        message = email.message_from_binary_file(f)
    print(len([p for p in message.walk() if p.get_content_maintype() == 'image' and p.get_payload(decode=True)]))
elif ext in ('.html', '.htm'):
    folder = os.path.dirname(path)
    names = set(os.listdir(folder))
    print(shown(names, lambda n: open(os.path.join(folder, n), 'rb').read() if n == os.path.basename(path) else b''))
elif ext == '.fb2':
    data = open(path, 'rb').read()
    ids = set(re.findall(rb'<binary\b[^>]*\bid="([^"]+)"', data))
    print(len([t for t in re.findall(rb'<image\b[^>]*href="#([^"]+)"', data) if t in ids]))
else:
    print(-1)
)py";

int PicturesShown(const std::string& output)
{
    const std::string count = Capture({"/usr/bin/python3", "-c", kCountPictures, output});
    return count.empty() ? 0 : std::atoi(count.c_str());
}

// The rows of these sources: the book's pictures stay in every target that shows pictures, and
// the Latin-1 text's accented words stay as they are.
void CheckWholeDocumentRows(const std::vector<Case>& cases, const std::vector<std::string>& texts, std::ostream& table)
{
    table << "pictures of pictures.fb2 shown (of " << kBookPictures << "):";
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        if (!c.converted) continue;
        SCOPED_TRACE(std::string(c.source->name) + " -> " + std::to_string(c.target) + " (" + c.output + ")");
        if (c.source->format == engine::FormatTxt) {
            for (const char* phrase : kLatinPhrases) EXPECT_NE(texts[n].find(phrase), std::string::npos) << phrase;
        } else if (std::string(c.source->name) == "pictures.fb2") {
            const int shown = PicturesShown(c.output);
            table << " " << c.target << ": " << shown;
            if (shown >= 0) {
                EXPECT_GE(shown, kBookPictures);
            }
        }
    }
    table << "\n";
}

// ---- End of the whole-document rows ---------------------------------------------------------

class TextKeepingMatrix : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* bin = std::getenv("VP_BINARY_DIR");
        ASSERT_TRUE(bin);
        // FB2 books are read through the FB2 module, as the components read them.
        ASSERT_EQ(fixtures::Run({std::string(bin) + "/bin/regsvr", std::string(bin) + "/lib/Bookleaf.so"}), 0);
        engine::SetFictionBookImporter(engine::ImportWithBookleaf);
    }
    static void TearDownTestSuite() { engine::SetFictionBookImporter(nullptr); }

    TextKeepingMatrix() : runner_(events_, documents_.Lookup(), fixtures::TestOfficePool(), 6) {}

    Documents documents_;
    RecordingEvents events_;
    engine::ConversionRunner runner_;
};

TEST_F(TextKeepingMatrix, EveryTargetKeepsTheWords)
{
    const char* bin = std::getenv("VP_BINARY_DIR");
    ASSERT_TRUE(bin);
    const std::string root = std::string(bin) + "/text-matrix/";
    fs::remove_all(root);
    const std::string in = root + "sources/", out = root + "outputs/", read = root + "read/";
    for (const std::string& folder : {in, out, read}) fs::create_directories(folder);

    const std::string japanese = JapaneseBook();
    std::ofstream(in + "book.md") << kBook;
    std::ofstream(in + "slides.md") << kSlides;
    std::ofstream(in + "japanese.md") << japanese;
    // A searchable scan: pictures of the pages with their text laid over them unseen; a DjVu
    // scan of 300 dpi with its text layer.
    std::vector<Source> sources = {{"book.docx", engine::FormatDocx, {}, {}}, {"book.odt", engine::FormatOdt, {}, {}},
                                   {"book.rtf", engine::FormatRtf, {}, {}},   {"slides.pptx", engine::FormatPptx, {}, {}},
                                   {"book.epub", engine::FormatEpub, {}, {}}, {"book.fb2", engine::FormatFb2, {}, {}},
                                   {"minutes.pdf", engine::FormatPdf, {}, {}}, {"scan.pdf", engine::FormatPdf, {}, {}},
                                   {"scan.djvu", engine::FormatDjvu, {}, {}}, {"japanese.docx", engine::FormatDocx, {}, {}}};
    for (Source& s : sources) {
        s.path = in + s.name;
        const std::string name = s.name;
        if (s.format == engine::FormatPdf || s.format == engine::FormatDjvu) {
            fs::copy_file(name == "minutes.pdf"  ? WriteTextPdf(s.name, kPdfPages)
                          : name == "scan.pdf" ? fixtures::WriteScannedPdf(s.name, kPdfPages)
                                               : fixtures::WriteDjVuWithText(s.name, kPdfPages, 300),
                          s.path);
            for (const std::string& page : kPdfPages)
                for (const std::string& word : Words(page)) s.words.push_back(word);
            if (s.format == engine::FormatPdf) {
                ASSERT_EQ(PdfPages(s.path), 3);
            }
            continue;
        }
        const std::string markdown = name == "japanese.docx" ? "japanese.md" : name == "slides.pptx" ? "slides.md" : "book.md";
        ASSERT_EQ(fixtures::Run({"pandoc", "--standalone", "--metadata", "title=Harbour", "-o", s.path, in + markdown}), 0)
            << s.name;
        s.words = Words(name == "japanese.docx" ? japanese : name == "slides.pptx" ? kSlides : kBook);
    }
    AddWholeDocumentSources(in, &sources);
    if (HasFatalFailure()) return;

    // Each source is opened and parsed once, as the window shows a document before it converts
    // it; one job then converts it to every target, under an id for each.
    for (size_t n = 0; n < sources.size(); ++n) documents_.Add(static_cast<int>(n) + 1, sources[n].path);
    std::vector<Case> cases;
    std::vector<TaskEntry> entries;
    for (int target : kTextTargets)
        for (size_t n = 0; n < sources.size(); ++n) {
            const Source& s = sources[n];
            if (!engine::TargetAccepts(target, s.format)) continue;
            std::string stem = s.name;
            stem[stem.find('.')] = '-';
            Case& c = cases.emplace_back();
            c.source = &s;
            c.target = target;
            c.id = 100 + static_cast<int>(cases.size());
            c.output = out + stem + "-to-" + std::to_string(target) + ExtensionOf(target);
            documents_.Alias(c.id, static_cast<int>(n) + 1);
            entries.push_back({c.id, s.path, s.format, c.output, target});
        }
    std::string error;
    ASSERT_TRUE(runner_.Start(TaskXml(entries), fixtures::ScratchDir(), &error)) << error;
    runner_.Wait();
    for (Case& c : cases) {
        const std::vector<std::string> stream = events_.StreamOf(c.id);
        c.converted = !stream.empty() && stream.back() == "50";
        c.reason = events_.ReasonOf(c.id);
    }

    // Read back six at a time.
    std::vector<std::string> texts(cases.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> readers;
    for (int n = 0; n < 6; ++n)
        readers.emplace_back([&] {
            for (size_t i = next++; i < cases.size(); i = next++)
                if (cases[i].converted) texts[i] = ReadBack(cases[i], read);
        });
    for (std::thread& reader : readers) reader.join();
    std::ostringstream table;
    table << "source -> target: outcome, words kept of the source's\n";
    for (size_t n = 0; n < cases.size(); ++n) {
        Case& c = cases[n];
        c.kept = WordsKept(c.source->words, Words(texts[n]));
        const size_t total = c.source->words.size();
        table << c.source->name << " -> " << c.target << ": ";
        if (c.converted)
            table << "converted, " << c.kept * 100 / total << " % (" << c.kept << "/" << total << ")";
        else
            table << "refused: " << c.reason;
        if (c.pages > 0) table << ", " << c.pages << " pages";
        table << "\n";
    }
    CheckWholeDocumentRows(cases, texts, table);
    std::ofstream(root + "matrix.txt") << table.str();
    std::cout << table.str();

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source->name) + " -> " + std::to_string(c.target) + " (" + c.output + ")");
        // Every pair keeps its text now: a refusal is a loss too, though it says why and leaves
        // nothing that looks like a result.
        if (!c.converted) {
            ADD_FAILURE() << "refused: " << c.reason;
            EXPECT_FALSE(c.reason.empty());
            EXPECT_FALSE(fs::exists(c.output));
            continue;
        }
        EXPECT_GE(c.kept * 100, c.source->words.size() * 95) << c.kept << " of " << c.source->words.size() << " words";
        // Pages stay pages: a word-processing file made of the PDF has a page per page. A scanned
        // page's picture fills a page of the flow, and its text follows on the next.
        const int from = c.source->format;
        const bool scan = std::string(c.source->name) == "scan.pdf";
        if ((from == engine::FormatPdf && (IsWordProcessing(c.target) || c.target == engine::FormatPdf)) ||
            from == engine::FormatDjvu) {
            EXPECT_EQ(c.pages, scan && c.target != engine::FormatPdf ? 6 : 3);
        }
        // A scanned page keeps its resolution.
        if (from == engine::FormatDjvu) {
            const std::vector<int> dpi = PictureDpi(c.output);
            EXPECT_EQ(dpi.size(), 3u);
            for (int each : dpi) EXPECT_NEAR(each, 300, 2);
        }
    }
}

}  // namespace
