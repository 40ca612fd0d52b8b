// A picture that fails half-way through decoding must release everything the decoder had
// made: this executable counts the allocations of the whole program to see it.
#include "platform/vcl/GraphicException.h"
#include "platform/vcl/JpegImage.h"
#include "tests/platform/vcl/JpegTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<long> g_live{0};
}

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++g_live;
    return p;
}
void operator delete(void* p) noexcept
{
    if (p) --g_live;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// A 64 x 64 four-colour picture whose scan is followed by a second frame header: the header
// reads, the rows decode, and the decoder fails while finishing.
std::vector<uint8_t> CmykJpegWithSecondFrame()
{
    const uint8_t ink[4] = {0x80, 0x80, 0x80, 0x80};
    std::vector<uint8_t> bytes = CmykJpeg(64, ink);
    // Copy the frame header (SOF0 or SOF1) in front of the end marker.
    size_t sof = 2;
    while (sof + 4 < bytes.size() && !(bytes[sof] == 0xFF && (bytes[sof + 1] == 0xC0 || bytes[sof + 1] == 0xC1)))
        sof += 2 + (size_t{bytes[sof + 2]} << 8 | bytes[sof + 3]);
    const size_t length = 2 + (size_t{bytes[sof + 2]} << 8 | bytes[sof + 3]);
    const std::vector<uint8_t> frame(bytes.begin() + static_cast<long>(sof), bytes.begin() + static_cast<long>(sof + length));
    bytes.insert(bytes.end() - 2, frame.begin(), frame.end());
    return bytes;
}

TEST(JpegFailure, DecodingThatFailsLateLeavesNothingAllocated)
{
    const std::vector<uint8_t> bytes = CmykJpegWithSecondFrame();
    TJPEGImage jpeg;
    // The first failure may set up lasting state of the libraries; count from the second.
    for (int round = 0; round < 3; ++round) {
        const long before = g_live.load();
        bool raised = false;
        try {
            jpeg.LoadFromBytes(bytes.data(), bytes.size());
        } catch (const EJPEG&) {
            raised = true;
        }
        ASSERT_TRUE(raised);
        if (round > 0) {
            EXPECT_EQ(g_live.load(), before) << "round " << round;
        }
    }
    EXPECT_TRUE(jpeg.Empty());
}

}  // namespace
