#include "engine/convert/MuPdfSource.h"

namespace engine {
namespace {

ConversionStatus Opened(const std::string& path, int format, const std::string& password,
                        std::unique_ptr<MuPdfBackend>* backend)
{
    if (!MuPdfBackend::ReadsFormat(format)) return Failure(kConversionUnsupported, "this kind of document is not read here");
    OpenOutcome outcome;
    *backend = MuPdfBackend::Open(path, format, password, &outcome);
    if (*backend) return ConversionStatus::Ok();
    if (outcome.status == OpenStatus::PasswordRequired)
        return Failure(kConversionEngineFailed, "the document's password is not known");
    return Failure(kConversionEngineFailed, Reason("the document cannot be read: %1", {Because(outcome.message)}));
}

// `failure`: why, when the walk failed.
ConversionStatus Walked(WalkStatus walk, const std::string& failure)
{
    switch (walk) {
    case WalkStatus::Done: return ConversionStatus::Ok();
    case WalkStatus::Cancelled: return Failure(kConversionCancelled, "the job was stopped");
    case WalkStatus::Failed: break;
    }
    return Failure(kConversionEngineFailed, failure);
}

}  // namespace

ConversionStatus WritePdfWithMuPdf(const std::string& path, int format, const std::string& password,
                                   const std::string& target, const std::atomic<bool>& cancel)
{
    std::unique_ptr<MuPdfBackend> source;
    ConversionStatus status = Opened(path, format, password, &source);
    if (!status.ok()) return status;
    std::string error;
    const WalkStatus walk = source->WritePdf(target, cancel, &error);
    return Walked(walk, Reason("the pages cannot be written: %1", {Because(error)}));
}

ConversionStatus ExtractImagesWithMuPdf(const std::string& path, int format, const std::string& password,
                                        const std::atomic<bool>& cancel,
                                        const std::function<bool(const ExtractedImage&)>& found)
{
    std::unique_ptr<MuPdfBackend> source;
    ConversionStatus status = Opened(path, format, password, &source);
    if (!status.ok()) return status;
    bool refused = false;
    std::string error;
    const WalkStatus walk = source->ExtractImages(
        cancel, [&](const ExtractedImage& image) { return !(refused = !found(image)); }, &error);
    if (refused) return Failure(kConversionWriteFailed, "a picture cannot be written");
    return Walked(walk, error);
}

}  // namespace engine
