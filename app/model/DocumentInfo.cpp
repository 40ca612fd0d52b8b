#include "app/model/DocumentInfo.h"

TDocumentInfo::~TDocumentInfo() = default;

void TDocumentInfo::Load(const TFileAttributeData& data) {
    CreationTime = FileTimeToLocalDateTime(data.CreationTime);
    LastAccessTime = FileTimeToLocalDateTime(data.LastAccessTime);
    LastWriteTime = FileTimeToLocalDateTime(data.LastWriteTime);
    FileSizeHigh = data.FileSizeHigh;
    FileSizeLow = data.FileSizeLow;
    std::string type = FileTypeName(FileName);
    if (!type.empty()) TypeName = std::move(type);
}

void TDocumentInfo::AddRef() { refCount_.fetch_add(1); }

void TDocumentInfo::Release() {
    int32_t count = refCount_.load();
    for (;;) {
        if (count <= 0) {
            delete this;
            return;
        }
        if (refCount_.compare_exchange_weak(count, count - 1)) return;
    }
}

void TDocumentInfo::ResetOutput() { Output = _tagVpdOutput{}; }

void TDocumentInfo::ClearError() {
    TDocState state = State();
    if (!state.Contains(dsPrepareError) && !state.Contains(dsConvertFailed)) ExcludeState(dsError);
}
