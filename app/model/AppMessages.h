// The messages the parts of the program send each other about documents and jobs, the caller
// window's notifications, the application state bits and the negative selectors passed in
// place of document ids, indexes, pages and folders.
#pragma once

#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

// Messages inside the program (to the main window and the preview frame).
constexpr UINT WM_DOC_NEXTPAGE = 1128;
constexpr UINT WM_DOC_PREVPAGE = 1129;
constexpr UINT WM_DOC_PARSEPROGRESS = 1135;  // wParam id, lParam progress in millionths
constexpr UINT WM_DOC_PARSED = 1136;         // wParam id, lParam page count minus 1
constexpr UINT WM_DOC_PREPAREERROR = 1137;   // wParam id, lParam error code
constexpr UINT WM_DOC_PROGRESS = 1138;       // wParam id or -255, lParam progress in millionths
constexpr UINT WM_DOC_COMMAND = 1145;        // wParam selector (-227), lParam 0
constexpr UINT WM_DOC_DOCSTATE = 1147;       // wParam id, lParam MakeDocStateParam(kind, value)
constexpr UINT WM_DOC_SETCALLER = 32767;     // lParam: handle of the caller window, 0 for none

// Notifications posted to the caller window. The numbers overlap the internal ones; inside
// the program 1138 and 1147 mean what the table above says.
constexpr UINT UM_DOCUMENT_PREPARED = 1136;    // wParam id, lParam page count
constexpr UINT UM_PREPARE_FAILED = 1137;       // wParam id, lParam error code
constexpr UINT UM_FILE_STARTED = 1138;         // wParam id, lParam 0
constexpr UINT UM_FILE_COMPLETED = 1139;       // wParam id, lParam 0
constexpr UINT UM_DOCUMENT_STATE = 1147;       // wParam id, lParam 0x80001 / 0x80000
constexpr UINT UM_CONVERSION_FINISHED = 1151;  // 0, 0
constexpr UINT UM_FILE_FAILED = 1152;          // wParam id, lParam 4

// Kinds of WM_DOC_DOCSTATE (the high word of lParam).
enum TDocStateKind : WORD {
    dskJobEnded = 0,      // value 0: recompute the shown document's state
    dskPreparing = 2,     // value 1 started, 0 ended
    dskConvertFailed = 4, // value 1
    dskAdded = 7,         // value -256; wParam is the last added document
    dskPrinting = 8,      // value 1 started, 0 ended
    dskOutputStarted = 10,// value 1
    dskQueued = 11,       // value 1
};

// lParam of WM_DOC_DOCSTATE: kind in the high word, a signed 16-bit value in the low word.
constexpr LPARAM MakeDocStateParam(WORD kind, SHORT value) {
    return static_cast<LPARAM>((static_cast<uint32_t>(kind) << 16) | static_cast<uint16_t>(value));
}
constexpr WORD DocStateKind(LPARAM lParam) { return static_cast<WORD>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF); }
constexpr SHORT DocStateValue(LPARAM lParam) { return static_cast<SHORT>(static_cast<uint16_t>(lParam & 0xFFFF)); }

// Application state bits (TAppDataModule::IncludeState / ExcludeState / HasState).
constexpr int asExtracting = 2;         // an image-extraction job runs
constexpr int asWaitingFirstFile = 3;   // a conversion started and no destination file yet
constexpr int asConverting = 4;         // a conversion job runs
constexpr int asStopped = 5;            // the user stopped the job
constexpr int asCompleted = 6;          // the job completed

// Negative selectors (PreviewCommand).
enum PreviewCommand : int32_t {
    pcPrevious = -260,
    pcNext = -259,
    pcFirst = -258,
    pcKeep = -257,
    pcAddedLowWord = -256,
    pcWholeJob = -255,
    pcFitPage = -249,
    pcFitWidth = -248,
    pcZoomIn = -246,
    pcZoomOut = -245,
    pcAutoScroll = -237,
    pcAutoScrollFaster = -236,
    pcAutoScrollSlower = -235,
    pcCurrentDocument = -229,
    pcAllDocumentsClosing = -228,
    pcSettingsChanged = -227,
    pcAllDocuments = -219,
    pcNoDocument = -218,
    pcShownFolder = -217,
    pcOutputFolder = -216,
    pcExtractionFolder = -215,
    pcArchiveEmail = -210,
    pcArchive = -209,
};

// Progress values are millionths; displays show the whole percentage.
constexpr int32_t kProgressFull = 1000000;
constexpr int ProgressPercent(int32_t millionths) { return millionths / 10000; }
