// An FB2 book imported into an unpacked DOCX folder.
#include "fuzz/FuzzSupport.h"
#include "modules/fb2/FB2Import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::MemoryFile file(data, size);
    FB2Converter::ImportFictionBook(file.Path(), fuzz::EmptyScratchFolder() + "/book", "");
    return 0;
}
