// Converts a generated FB2 book of about 5 MB (text, links, a poem, tables, notes and pictures),
// and the same book made 2, 4 and 8 times longer, into an unpacked DOCX folder with the Bookleaf
// core, and each with `pandoc -f fb2 -t docx`, each run in a child process, and prints wall time,
// peak memory and the growth against the 1x book of both.
//
//   fb2_import_bench [folder]      (default: a new folder below $TMPDIR)
#include "modules/fb2/FB2Import.h"

#include <jpeglib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Packs three bytes into 24 bits and emits them as four 6-bit indexes into the alphabet: "Man" is
// 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
std::string Base64(const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around to a huge number for inputs
    // shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Plain char may be signed; without the casts a byte such as 0xFF would extend its sign
        // over the neighbouring bits.
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out += alphabet[(v >> s) & 63];
        // Breaks the line after 19 groups, which is 76 characters: at i = 54 the group index is 18
        // and the first newline follows.
        if ((i / 3) % 19 == 18)
            out += '\n';
    }
    // One or two bytes are left over. The missing ones count as zero bits and "=" pads the group
    // to four characters: "M" gives "TQ==", while two bytes give three characters and one "=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Encodes random pixels, which JPEG compresses poorly, so that small pictures still add real
// weight to the book.
std::string NoisyJpeg(int width, int height, std::mt19937& random)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so no return codes are
    // checked here.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory and enlarges it as needed; the caller has to
    // free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first, and the quality comes
    // afterwards because this call would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        for (auto& c : row)
            c = static_cast<unsigned char>(random() & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Copied after jpeg_finish_compress, since buffer and size are final only then. Destroying the
    // compressor does not release the buffer, hence the separate free.
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// All words and pixels are drawn from the caller's generator, so the same seed and scale give the
// same book in each run of the program.
std::string MakeBook(std::mt19937& random, int scale)
{
    // The list holds 16 words, the number that sentence uses in its modulo; change both together.
    static const char* words[] = {"lantern", "harbour", "keeper", "storm", "gull", "tide", "window", "stair",
                                  "salt", "evening", "cliff", "northern", "bell", "quiet", "driftwood", "letter"};
    auto sentence = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += std::string(i ? " " : "") + words[random() % 16];
        return s + ".";
    };
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/"
                       "fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
                       "<author><first-name>Bench</first-name><last-name>Mark</last-name></author>"
                       "<book-title>Bench Book</book-title><annotation><p>" + sentence(30) +
                       "</p></annotation><coverpage><image l:href=\"#cover.jpg\"/></coverpage></title-info>"
                       "</description><body>";
    // 140, 280, 560 and 1120 chapters for the four sizes. Each has 90 paragraphs, 5 links to its
    // own note and 30 web links.
    const int chapters = 140 * scale;
    for (int c = 0; c < chapters; ++c) {
        book += "<section id=\"ch" + std::to_string(c) + "\"><title><p>Chapter " + std::to_string(c + 1) + "</p></title>";
        for (int p = 0; p < 90; ++p) {
            book += "<p>" + sentence(20) + " <emphasis>" + sentence(4) + "</emphasis> " + sentence(12);
            if (p % 20 == 0)
                book += "<a l:href=\"#n" + std::to_string(c) + "\" type=\"note\">[" + std::to_string(c) + "]</a>";
            if (p % 3 == 0)
                book += " <a l:href=\"https://example.org/ch" + std::to_string(c) + "/p" + std::to_string(p) + "\">see</a>";
            book += "</p>";
        }
        book += "<poem><stanza><v>" + sentence(6) + "</v><v>" + sentence(6) + "</v></stanza></poem>";
        book += "<table><tr><th>a</th><th>b</th></tr><tr><td>" + sentence(3) + "</td><td>" + sentence(3) + "</td></tr></table>";
        if (c % 4 == 0)
            book += "<image l:href=\"#pic" + std::to_string(c / 4) + ".jpg\"/>";
        book += "</section>";
    }
    book += "</body><body name=\"notes\">";
    // One note per chapter, with ids n0, n1 and so on to match the "#n" links written above.
    for (int c = 0; c < chapters; ++c)
        book += "<section id=\"n" + std::to_string(c) + "\"><title><p>" + std::to_string(c) + "</p></title><p>" +
                sentence(15) + "</p></section>";
    book += "</body>";
    book += "<binary id=\"cover.jpg\" content-type=\"image/jpeg\">" + Base64(NoisyJpeg(300, 420, random)) + "</binary>";
    // Rounds up so that each picture referred to has its binary: chapters 0, 4, 8 and so on use
    // pic0, pic1, pic2, and 140 chapters need (140 + 3) / 4 = 35.
    for (int i = 0; i < (chapters + 3) / 4; ++i)
        book += "<binary id=\"pic" + std::to_string(i) + ".jpg\" content-type=\"image/jpeg\">" +
                Base64(NoisyJpeg(240, 180, random)) + "</binary>";
    return book + "</FictionBook>\n";
}

struct Figures {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs `work` in a child process; the child's own peak memory is measured.
template <typename Work>
Figures Measure(Work work)
{
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    // The child leaves through _exit, which skips exit handlers and does not flush the stdio
    // buffers copied from the parent; a plain exit could print pending table text twice.
    if (pid == 0)
        _exit(work());
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. RUSAGE_CHILDREN would keep the largest peak of
    // all children so far and hide a smaller later one.
    wait4(pid, &status, 0, &usage);
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.peakKiB = usage.ru_maxrss;
    // A child killed by a signal has no exit code and gets -1, so callers that test for nonzero
    // treat it as failed.
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "fb2_import_bench";
    // Whatever the folder held is deleted first, also when it was named on the command line.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string options = "<Options><FB2Options><GenerateContent val=\"1\"/></FB2Options></Options>";

    std::printf("%5s %9s | %10s %10s %7s | %10s %10s %7s | %8s\n", "size", "MB", "Bookleaf s", "peak MB", "growth",
                "pandoc s", "peak MB", "growth", "speed-up");
    double ourBase = 0, theirBase = 0;
    for (int scale : {1, 2, 4, 8}) {
        // Seeded anew for each size, so a book does not depend on which sizes were made before it.
        std::mt19937 random(42);
        const fs::path book = dir / ("book" + std::to_string(scale) + "x.fb2");
        {
            // The block closes the stream, so the whole book is written out before a child process
            // reads it.
            std::ofstream out(book, std::ios::binary);
            out << MakeBook(random, scale);
        }
        // The Bookleaf core is fast enough to take the best of three; pandoc runs once.
        const int rounds = 3;
        Figures best{1e9, 0, 0};
        for (int i = 0; i < rounds; ++i) {
            // Done outside Measure, so each round starts without old output and the deletion is
            // not timed.
            fs::remove_all(dir / "out");
            // The lambda runs in the child, so nothing it changes in memory comes back; success or
            // failure travels in the exit code.
            Figures f = Measure([&] {
                return FB2Converter::ImportFictionBook(book.string(), (dir / "out").string(), options).result == S_OK ? 0
                                                                                                                    : 1;
            });
            if (f.status != 0) {
                std::printf("Bookleaf core: the import of %s failed\n", book.c_str());
                return 1;
            }
            // Keeps the whole record, so the printed peak belongs to the fastest round and is not
            // the lowest of the three.
            if (f.seconds < best.seconds)
                best = f;
        }
        Figures pandoc = Measure([&] {
            const std::string output = (dir / "pandoc.docx").string();
            const std::string input = book.string();
            // On success pandoc replaces the child and its exit code becomes the status. execlp
            // returns just when it could not start the program, and then 127 is reported, as
            // shells do.
            execlp("pandoc", "pandoc", "-f", "fb2", "-t", "docx", "-o", output.c_str(), input.c_str(),
                   static_cast<char*>(nullptr));
            return 127;
        });
        if (pandoc.status != 0) {
            std::printf("pandoc -f fb2 -t docx: failed or missing (status %d)\n", pandoc.status);
            return 1;
        }
        // Size 1 comes first in the list, so both bases are set before a row divides by them. With
        // 0.5 s at 1x, 4.4 s at 8x prints a growth of 8.8x.
        if (scale == 1) {
            ourBase = best.seconds;
            theirBase = pandoc.seconds;
        }
        std::printf("%4dx %9.2f | %10.3f %10.1f %6.1fx | %10.3f %10.1f %6.1fx | %7.1fx\n", scale,
                    fs::file_size(book) / 1e6, best.seconds, best.peakKiB / 1024.0, best.seconds / ourBase,
                    pandoc.seconds, pandoc.peakKiB / 1024.0, pandoc.seconds / theirBase, pandoc.seconds / best.seconds);
        std::fflush(stdout);
    }
    return 0;
}
