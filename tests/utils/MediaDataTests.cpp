/*
 * Checks the helpers that build, convert, fill and transform media data, and the estimates of disc
 * sizes and bitrates. Pictures go into video frames and come back as bitmaps or bytes, and the
 * tests read the frame buffers directly to check row order, channel order and the fourth byte. The
 * MediaData fixture registers the media classes before its first test. The estimates are plain
 * arithmetic and run without it.
 */
#include "utils/media/MediaData.h"

#include "Externals/MediaCore/MediaCore.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kor3;

namespace {

class MediaData : public ::testing::Test {
protected:
    // Runs once for the whole suite, not before each test.
    static void SetUpTestSuite() { ASSERT_EQ(RegisterMediaCoreClasses(), S_OK); }
};

// Calls any LONG getter of a frame through a member pointer. The result code is dropped, so a
// getter that writes nothing shows up as -1.
LONG Get(HRESULT (IQELUncompressedVideoFrame::*getter)(LONG*), IQELUncompressedVideoFrame* f)
{
    LONG v = -1;
    (f->*getter)(&v);
    return v;
}

TEST_F(MediaData, EmptyFramesAndSilentAudio)
{
    ComPtr<IQELUncompressedVideoFrame> frame;
    ASSERT_TRUE(CreateVideoData(6, 4, 3, 2, frame.ReleaseAndGetAddressOf()));
    EXPECT_EQ(Get(&IQELUncompressedVideoFrame::get_ColorSpace, frame.Get()), static_cast<LONG>(0x80000040u));
    // Four bytes for each of the 6 x 4 pixels, 96 in all.
    EXPECT_EQ(Get(&IQELUncompressedVideoFrame::get_BufferSize, frame.Get()), 6 * 4 * 4);
    EXPECT_EQ(Get(&IQELUncompressedVideoFrame::get_AspectRatioX, frame.Get()), 3);

    ComPtr<IQELAudioData> audio;
    ASSERT_TRUE(CreateAudioData(44100, 16, 2, 100.0, audio.ReleaseAndGetAddressOf()));
    LONG size = 0;
    BYTE* data = nullptr;
    audio->get_DataSize(&size);
    audio->get_Buffer(&data);
    // An 18-byte format header comes before the samples. 100 ms at 44100 Hz are 4410 sample
    // frames, each 2 channels * 2 bytes = 4 bytes, so the total is 17658.
    EXPECT_EQ(size, 18 + 4410 * 4);
    WORD tag, channels, align, bits;
    DWORD rate, perSecond;
    // The header fields are copied out because the buffer is only bytes and promises no alignment
    // for wider types.
    std::memcpy(&tag, data, 2);
    std::memcpy(&channels, data + 2, 2);
    std::memcpy(&rate, data + 4, 4);
    std::memcpy(&perSecond, data + 8, 4);
    std::memcpy(&align, data + 12, 2);
    std::memcpy(&bits, data + 14, 2);
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(align, 4);
    // Bytes per second are the rate times the 4 bytes of a sample frame.
    EXPECT_EQ(perSecond, 44100u * 4);
    EXPECT_EQ(bits, 16);
    // Silence in 16-bit samples is zero; the offset skips the header.
    EXPECT_EQ(data[18 + 100], 0);
    double duration = 0;
    audio->get_Duration(&duration);
    EXPECT_EQ(duration, 100.0);

    EXPECT_TRUE(SetTimeData(audio.Get(), 5.0, -1));
    audio->get_Duration(&duration);
    EXPECT_EQ(duration, 100.0);  // a negative duration is not set
    double stamp = 0;
    audio->get_TimeStamp(&stamp);
    EXPECT_EQ(stamp, 5.0);
    EXPECT_FALSE(SetTimeData(nullptr, 1, 1));
}

TEST_F(MediaData, BitmapsThroughFramesAndBack)
{
    TBitmap bmp(3, 2, pf32bit);
    // The top byte of each value is the pixel's fourth byte in memory. It differs from pixel to
    // pixel, so a kept value cannot be mistaken for a filled one.
    const uint32_t top[3] = {0x10203040u, 0x11213141u, 0x12223242u};
    const uint32_t bottom[3] = {0x13233343u, 0x14243444u, 0x15253545u};
    std::memcpy(bmp.ScanLine(0), top, 12);
    std::memcpy(bmp.ScanLine(1), bottom, 12);

    ComPtr<IQELUncompressedVideoFrame> frame;
    ASSERT_TRUE(BitmapToVideoData(&bmp, frame.ReleaseAndGetAddressOf(), true, false));
    BYTE* buffer = nullptr;
    frame->get_Buffer(&buffer);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buffer[i * 4 + 3], 255);  // alpha not kept
    uint32_t first;
    std::memcpy(&first, buffer, 4);
    // The first stored pixel is the left one of the lower row: 0x13233343 becomes 0xFF233343.
    EXPECT_EQ(first, bottom[0] | 0xFF000000u);  // bottom-up rows

    std::unique_ptr<TBitmap> back;
    ASSERT_TRUE(VideoDataToBitmap(frame.Get(), back));
    ASSERT_EQ(back->Width(), 3);
    uint32_t pixel;
    // Four bytes on is the second pixel of the upper row, so the rows are back in bitmap order.
    std::memcpy(&pixel, back->ScanLine(0) + 4, 4);
    EXPECT_EQ(pixel, top[1] | 0xFF000000u);

    // A top-down frame reads the same picture; keep-alpha keeps the fourth byte.
    ASSERT_TRUE(BitmapToVideoData(&bmp, frame.ReleaseAndGetAddressOf(), false, true));
    ASSERT_TRUE(VideoDataToBitmap(frame.Get(), back));
    std::memcpy(&pixel, back->ScanLine(1) + 8, 4);
    // The fourth byte 0x15 survives the way there and back.
    EXPECT_EQ(pixel, bottom[2]);

    TBitmap empty;
    EXPECT_FALSE(BitmapToVideoData(&empty, frame.ReleaseAndGetAddressOf(), true, true));
    EXPECT_FALSE(BitmapToVideoData(nullptr, frame.ReleaseAndGetAddressOf(), true, true));
}

TEST_F(MediaData, ByteArraysAndLayoutChecks)
{
    const BYTE pixels[2 * 1 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    ComPtr<IQELUncompressedVideoFrame> frame;
    ASSERT_TRUE(ByteArrayToVideoData(pixels, 2, 1, frame.ReleaseAndGetAddressOf(), false));
    EXPECT_EQ(Get(&IQELUncompressedVideoFrame::get_ColorSpace, frame.Get()), 0x40);
    EXPECT_EQ(Get(&IQELUncompressedVideoFrame::get_AspectRatioY, frame.Get()), 1);
    ComPtr<IQELUncompressedVideoFrame> holder;
    BYTE* out = nullptr;
    int w = 0, h = 0;
    ASSERT_TRUE(VideoDataToByteArray(frame.Get(), holder.ReleaseAndGetAddressOf(), &out, w, h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // Both sides hold the bytes in the same order, with nothing filled in or swapped.
    EXPECT_EQ(std::memcmp(out, pixels, 8), 0);
    EXPECT_FALSE(ByteArrayToVideoData(pixels, 0, 1, frame.ReleaseAndGetAddressOf(), false));

    // A frame whose rows are padded beyond width x 4 is not taken as a byte array.
    ComPtr<IQELUncompressedVideoFrame> padded;
    ASSERT_TRUE(CreateVideoData(2, 2, 1, 1, padded.ReleaseAndGetAddressOf()));
    // Two pixels need 8 bytes, so a stride of 12 adds 4 bytes of padding per row, and two rows
    // take 24.
    padded->set_Stride(0, 12);
    padded->AllocateBuffer(24);
    EXPECT_FALSE(VideoDataToByteArray(padded.Get(), holder.ReleaseAndGetAddressOf(), &out, w, h));
    // The frame held from the earlier call is gone, and the refused call puts nothing in its
    // place.
    EXPECT_EQ(holder.Get(), nullptr);

    ComPtr<IQELAudioData> audio;
    CreateAudioData(8000, 8, 1, 10, audio.ReleaseAndGetAddressOf());
    ComPtr<IQELUncompressedVideoFrame> notAFrame;
    // Audio is media data too, but it cannot be turned into a frame.
    EXPECT_FALSE(VideoDataToBGRAVideoData(audio.Get(), notAFrame.ReleaseAndGetAddressOf()));
}

TEST_F(MediaData, FillsWithTheColourInMemoryOrder)
{
    ComPtr<IQELUncompressedVideoFrame> frame;
    ASSERT_TRUE(CreateVideoData(2, 2, 1, 1, frame.ReleaseAndGetAddressOf()));
    ComPtr<IQELUncompressedVideoFrame> filled;
    // A TColor has red in its lowest byte, while a frame stores blue first. So 0x80332211 must be
    // stored as 33 22 11 80, not in the value's own byte order.
    ASSERT_TRUE(FillMediaDataByColor(static_cast<TColor>(0x80332211), frame.Get(), filled.ReleaseAndGetAddressOf()));
    BYTE* buffer = nullptr;
    filled->get_Buffer(&buffer);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buffer[i * 4 + 0], 0x33);  // blue
        EXPECT_EQ(buffer[i * 4 + 1], 0x22);
        EXPECT_EQ(buffer[i * 4 + 2], 0x11);  // red
        EXPECT_EQ(buffer[i * 4 + 3], 0x80);
    }
}

// An image transform that records what it was asked.
struct RecordingTransform : IImageTransform3 {
    // The flags start at -1, so the 0 expected later can only come from a call.
    LONG w = 0, h = 0, flags = -1, format = -1;
    HRESULT put = S_OK;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the test's stack, so counting references must not delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT PutFrame(IQELMediaData*, IQELMediaData** previous) override
    {
        *previous = nullptr;
        return put;
    }
    HRESULT GetFrame(LONG width, LONG height, LONG f, LONG fmt, IQELMediaData** result) override
    {
        w = width;
        h = height;
        flags = f;
        format = fmt;
        *result = nullptr;
        return S_OK;
    }
};

TEST_F(MediaData, ImageTransformGetsTheRequestedSize)
{
    ComPtr<IQELUncompressedVideoFrame> frame;
    ASSERT_TRUE(CreateVideoData(2, 2, 1, 1, frame.ReleaseAndGetAddressOf()));
    RecordingTransform t;
    IQELMediaData* out = nullptr;
    // The frame is only 2 x 2, so the recorded 320 x 240 must come from the arguments.
    EXPECT_TRUE(TransformVideoData(320, 240, &t, frame.Get(), &out));
    EXPECT_EQ(t.w, 320);
    EXPECT_EQ(t.h, 240);
    EXPECT_EQ(t.flags, 0);
    EXPECT_EQ(t.format, 257);
    t.put = E_FAIL;
    // A failure of PutFrame fails the whole transform.
    EXPECT_FALSE(TransformVideoData(320, 240, &t, frame.Get(), &out));
}

TEST(MediaEstimates, DiscSizesAndBitrates)
{
    // Both bitrates add up to 5192000 bits per second. Over 60 seconds that is 38940000 bytes,
    // which the factor 512 / 503 raises to about 39.6 million.
    EXPECT_DOUBLE_EQ(EstimateDVDSize(5000000, 192000, 0, 60000), 0.001 * 60000 * 5192000.0 * 512 / 503 / 8);
    // The bitrate estimate inverts the size estimate (to truncation).
    const double size = EstimateDVDSize(4000000, 192000, 2, 90000);
    EXPECT_NEAR(EstimateDVDVideoBitrate(size, 2, 90000, 192000), 4000000, 1);
    // Samples of 20 bits take as much room as samples of 24.
    EXPECT_EQ(EstimateBluRaySize(20e6, 25, 20, 2, 48000, 60000), EstimateBluRaySize(20e6, 25, 24, 2, 48000, 60000));
    EXPECT_EQ(EstimateBluRayVideoBitrate(1e9, 60000, 25, 20, 2, 48000),
              EstimateBluRayVideoBitrate(1e9, 60000, 25, 24, 2, 48000));
    const double bd = EstimateBluRaySize(20e6, 25, 16, 2, 48000, 60000);
    // The estimate is turned back into the bitrate it was made from, to within 2 bits per second.
    EXPECT_NEAR(EstimateBluRayVideoBitrate(bd, 60000, 25, 16, 2, 48000), 20e6, 2);
}

}  // namespace
