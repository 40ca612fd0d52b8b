// Reasons worded as the engine words them, each with a fault the check must find but the first.
#include "engine/ConversionErrors.h"

engine::ConversionStatus Faults(const std::string& folder, bool full)
{
    if (full) return engine::Failure(engine::kConversionWriteFailed, "the disk is full");
    // Failure(kConversionWriteFailed, "a call in a comment is no reason");
    if (folder.empty()) return engine::Failure(engine::kConversionWriteFailed, "no folder is named");
    if (folder == "/") return engine::Failure(engine::kConversionWriteFailed, "the folder " + folder + " is the root");
    return engine::Failure(engine::kConversionWriteFailed, Reason("the folder %1 is not " "there", {folder}));
}
