// A main window for the application data module's tests that records every call the module
// makes, a recorder of message dialogs, and a scratch folder with small documents.
#pragma once

#include "app/data/AppMainWindow.h"
#include "app/model/DocumentInfo.h"
#include "ScriptedDialogs.h"
#include "platform/skin/SkinButton.h"
#include "Externals/ActiveXCtrls/IQELOfficeFile.h"

#include <cstdlib>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace datamoduletest {

class RecordingMainWindow : public IAppMainWindow {
public:
    bool IsWindowVisible() const override { return visible; }
    bool IsClosing() const override { return closing; }
    void SelectOutputFormat(int code, int subCode) override
    {
        calls.push_back("SelectOutputFormat " + std::to_string(code) + " " + std::to_string(subCode));
    }
    void RememberSubFormat(int code) override { calls.push_back("RememberSubFormat " + std::to_string(code)); }
    void OpenFilesDialog() override { calls.push_back("OpenFilesDialog"); }
    void AddFilesToList(std::vector<std::string>& files, bool announce) override
    {
        added = files;
        calls.push_back(std::string("AddFilesToList ") + (announce ? "announce" : "quiet"));
    }
    void DeleteDocuments(int selector) override { calls.push_back("DeleteDocuments " + std::to_string(selector)); }
    void SelectDocument(int selector) override { calls.push_back("SelectDocument " + std::to_string(selector)); }
    void ConvertCurrentDocument() override { calls.push_back("ConvertCurrentDocument"); }
    bool IsConvertible(const TDocumentInfo&) const override { return convertible; }
    TDocumentInfo* CurrentDocument() const override { return current; }
    IQELOfficeFile* OfficeFile(const TDocumentInfo&) const override
    {
        if (officeFile) officeFile->AddRef();
        return officeFile;
    }
    IQELOfficeFilesCache* FilesCache() const override { return filesCache; }
    std::string JobFolder(int selector) const override { return selector == -215 ? "/extracted" : "/converted"; }
    void ResetAfterJob() override { calls.push_back("ResetAfterJob"); }
    std::string NotConvertedText() const override { return notConverted; }
    std::string ConvertedText() const override { return converted; }
    std::string MainText(const std::string& key) const override { return key == "btnHelp" ? "Help" : ""; }
    HWND Handle() const override { return mainHandle; }
    void NavigatePage(int command) override { calls.push_back("NavigatePage " + std::to_string(command)); }
    void Zoom(int command) override { calls.push_back("Zoom " + std::to_string(command)); }
    void AutoScroll(int command, bool start) override
    {
        calls.push_back("AutoScroll " + std::to_string(command) + (start ? " start" : " stop"));
    }
    int PreviewCurrentPage() const override { return previewPage; }
    HWND PreviewHandle() const override { return previewHandle; }

    bool visible = true;
    bool closing = false;
    bool convertible = true;
    int previewPage = 0;
    HWND mainHandle = 0;
    HWND previewHandle = 0;
    TDocumentInfo* current = nullptr;
    IQELOfficeFile* officeFile = nullptr;
    IQELOfficeFilesCache* filesCache = nullptr;
    std::vector<std::string> calls;
    std::vector<std::string> added;
    std::string notConverted;
    std::string converted;
};

// What a message dialog showed: its text and its buttons' captions.
struct Shown {
    std::string text;
    std::vector<std::string> buttons;
};

// Records every message dialog and answers it with the given result.
inline dialogstest::ScriptedAnswers RecordMessages(std::vector<Shown>& shown, int answer = 1)
{
    return dialogstest::ScriptedAnswers::ForMessages([&shown, answer](TFormMessageDlg& dialog) {
        Shown seen{dialog.MessageText(), {}};
        for (int i = 0; i < dialog.ButtonCount(); ++i) seen.buttons.push_back(dialog.Button(i)->Caption());
        shown.push_back(seen);
        return answer;
    });
}

// A folder of the test's own under the temporary folder, removed with the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/datamodule-XXXXXX";
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::string& Path() const { return path_; }
    // Writes a file of that name with the given content; returns its full path.
    std::string Write(const std::string& name, const std::string& content = "content") const
    {
        const std::string path = path_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

private:
    std::string path_;
};

// For the object's life, the calling thread goes without root's right to read and enter any file
// and folder, as an ordinary user has none (nothing changes for an ordinary user).
class WithoutRootsFileRights {
public:
    WithoutRootsFileRights()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutRootsFileRights()
    {
        if (lowered_) syscall(SYS_capset, &header_, saved_);
    }
    WithoutRootsFileRights(const WithoutRootsFileRights&) = delete;
    WithoutRootsFileRights& operator=(const WithoutRootsFileRights&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// A file nobody may read (mode 000). Root reads it all the same: for the object's life, the
// calling thread gives up root's right to read any file, as an ordinary user has none.
class UnreadableFile {
public:
    UnreadableFile(const ScratchFolder& folder, const std::string& name) : path_(folder.Write(name))
    {
        chmod(path_.c_str(), 0);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    WithoutRootsFileRights rights_;
};

}  // namespace datamoduletest
