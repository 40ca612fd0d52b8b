// IAppMainWindow: what the application data module asks of the main window and its preview
// frame. The main window implements it and hands itself to TAppDataModule::SetMainWindow; the
// module's actions, jobs and relays reach the window only through it.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class TDocumentInfo;
class IQELOfficeFile;
struct IQELOfficeFilesCache;

class IAppMainWindow {
public:
    virtual ~IAppMainWindow() = default;

    // --- Main window -----------------------------------------------------------------------
    virtual bool IsWindowVisible() const = 0;
    // The application is closing: no more reports.
    virtual bool IsClosing() const = 0;
    // The user is being asked whether to stop a job and close: a report waits for the answer.
    virtual bool AskingToClose() const { return false; }
    // Selects the target format (code and sub-code).
    virtual void SelectOutputFormat(int code, int subCode) = 0;
    // Remembers the HTML or image sub-format the command line asked for.
    virtual void RememberSubFormat(int code) = 0;
    virtual void OpenFilesDialog() = 0;
    // Opens the listed files (after validating them when announce is true).
    virtual void AddFilesToList(std::vector<std::string>& files, bool announce) = 0;
    virtual void DeleteDocuments(int selector) = 0;
    virtual void SelectDocument(int selector) = 0;
    virtual void ConvertCurrentDocument() = 0;
    // Whether the current target accepts the document's input format.
    virtual bool IsConvertible(const TDocumentInfo& document) const = 0;
    // The document of the current tab, or null when no tab is current.
    virtual TDocumentInfo* CurrentDocument() const = 0;
    // The office-file object of a document from the files cache (a reference the caller
    // releases), or null.
    virtual IQELOfficeFile* OfficeFile(const TDocumentInfo& document) const = 0;
    // The converter's files cache (not a new reference), or null.
    virtual IQELOfficeFilesCache* FilesCache() const = 0;
    // A folder of the window by selector (-216 the job's output folder, -215 the extraction
    // folder).
    virtual std::string JobFolder(int selector) const = 0;
    virtual void ResetAfterJob() = 0;
    // The documents the last job did not convert, one "name: why" line each (the names left
    // out at the start and those that failed), ready for a message; empty when there are none.
    virtual std::string NotConvertedText() const = 0;
    // The names of the documents the last job converted, one a line, ready for a message; empty
    // when it converted none.
    virtual std::string ConvertedText() const = 0;
    // A text of the main window's translation ("btnHelp").
    virtual std::string MainText(const std::string& key) const = 0;
    // The main window's own message target.
    virtual HWND Handle() const = 0;

    // --- Preview frame ---------------------------------------------------------------------
    virtual void NavigatePage(int command) = 0;
    virtual void Zoom(int command) = 0;
    virtual void AutoScroll(int command, bool start) = 0;
    // The zero-based page the preview shows; -1 while no page is known yet.
    virtual int PreviewCurrentPage() const = 0;
    virtual HWND PreviewHandle() const = 0;
};
