// The archive dialog's tests: three open documents and a reader of ZIP files.
#pragma once

#include "app/dialogs/ArchiveCreateForm.h"
#include "app/model/DocumentList.h"

#include "DataModuleTestSupport.h"

#include <minizip/unzip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace archivetest {
using datamoduletest::ScratchFolder;

struct Entry {
    std::string name;
    bool encrypted;
    std::string content;
};

// Every entry of a ZIP file in order, read with the ZIP reader of the system (without a password:
// its decryption is not usable). An entry that does not read back whole has the content
// "<unreadable>".
inline std::vector<Entry> ReadZip(const std::string& path)
{
    std::vector<Entry> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return entries;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512] = {};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        Entry entry{name, (info.flag & 1) != 0, {}};
        bool ok = unzOpenCurrentFile(zip) == UNZ_OK;
        char buffer[4096];
        int read;
        while (ok && (read = unzReadCurrentFile(zip, buffer, sizeof buffer)) != 0) {
            if (read < 0) ok = false;
            else entry.content.append(buffer, read);
        }
        // Enciphered bytes read as plain ones sometimes inflate to a short run before the stream
        // ends; the reader checks the CRC only after the whole declared size, so count it too.
        ok = unzCloseCurrentFile(zip) == UNZ_OK && ok && entry.content.size() == info.uncompressed_size;
        if (!ok) entry.content = "<unreadable>";
        entries.push_back(entry);
    }
    unzClose(zip);
    return entries;
}

// Three open documents, two of them of the same name in different folders.
class ArchiveDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [name, content] : std::map<std::string, std::string>{
                 {"in/report.docx", "report text"}, {"in/Überblick.pdf", "%PDF pages"}, {"other/report.docx", "other"}})
            documents.AddFile(folder.Write(name, content));
        output = folder.Path() + "/out";
        std::filesystem::create_directories(output);
        dialog.SendMail = [this](const std::vector<std::string>& files) {
            mailed.push_back(files);
            return true;
        };
        dialog.ShowInFileManager = [this](const std::string& path) { shownInFolder.push_back(path); };
    }

    void Open(int mode)
    {
        dialog.Setup(mode, &documents, output);
        dialog.Form_OnShow(&dialog);
    }

    ScratchFolder folder;
    CDocumentList documents;
    std::string output;
    TfrmCreateArchive dialog{nullptr};
    std::vector<std::vector<std::string>> mailed;
    std::vector<std::string> shownInFolder;
};
}  // namespace archivetest
