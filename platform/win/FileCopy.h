// Copying one file with a progress routine and a cancel flag, in the shape of CopyFileExA.
//
// The copy is written to a hidden temporary file beside the destination and renamed over it only
// when complete, so a failed or cancelled copy never damages a file that was already there. The
// permission bits and modification time of the source are kept.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD PROGRESS_CONTINUE = 0;
constexpr DWORD PROGRESS_CANCEL = 1;
constexpr DWORD PROGRESS_STOP = 2;
constexpr DWORD PROGRESS_QUIET = 3;

constexpr DWORD CALLBACK_CHUNK_FINISHED = 0;
constexpr DWORD CALLBACK_STREAM_SWITCH = 1;

constexpr DWORD COPY_FILE_FAIL_IF_EXISTS = 0x0001;
constexpr DWORD COPY_FILE_RESTARTABLE = 0x0002;

// Called once with CALLBACK_STREAM_SWITCH before the data, then after each chunk. The handles are
// the descriptors of the two files. CANCEL and STOP end the copy with ERROR_REQUEST_ABORTED; QUIET
// stops further calls.
using LPPROGRESS_ROUTINE = DWORD (*)(LONGLONG totalFileSize, LONGLONG totalBytesTransferred, LONGLONG streamSize,
                                     LONGLONG streamBytesTransferred, DWORD streamNumber, DWORD callbackReason,
                                     HANDLE sourceFile, HANDLE destinationFile, LPVOID data);

// `cancel`, when given, is polled before every chunk (another thread may set it); once it is
// non-zero the copy fails with ERROR_REQUEST_ABORTED and the destination is left as it was.
// Fails with ERROR_FILE_EXISTS under COPY_FILE_FAIL_IF_EXISTS when the destination exists, and
// with ERROR_ACCESS_DENIED for a folder source or a read-only destination.
BOOL CopyFileExA(const char* existingFileName, const char* newFileName, LPPROGRESS_ROUTINE progressRoutine,
                 LPVOID data, BOOL* cancel, DWORD copyFlags);
