/*
 * Creates video frames and audio blocks as COM objects, converts frames to and from 32-bit BGRA
 * bytes and bitmaps, and estimates disc sizes and bitrates. Reading a frame runs from
 * VideoDataToBitmap through VideoDataToByteArray to VideoDataToBGRAVideoData, which has a
 * transform deliver the BGRA frame; writing runs from BitmapToVideoData to ByteArrayToVideoData.
 * New objects are held in a ComPtr until complete and then detached, so an early return releases
 * them and a returned object carries a reference the caller must release. The estimates are plain
 * arithmetic and touch no COM object.
 */
#include "utils/media/MediaData.h"

#include "platform/com/ComPtr.h"
#include "platform/com/Runtime.h"
#include "utils/GraphicUtils.h"

#include <QLoggingCategory>

#include <cstring>

namespace Kor3 {

namespace {

// The default level lets warnings through, so the reports from Check appear without extra logging
// rules.
Q_LOGGING_CATEGORY(lcMedia, "vellumport.media", QtWarningMsg)

constexpr DWORD AllContexts = 23;  // in-process server and handler, local and remote server
constexpr LONG BottomUpBGRA = QEL_CS_BGRA32 | QEL_CS_BOTTOMUP;

// A failing call on a frame that should answer: reported with the call's name.
bool Check(HRESULT hr, const char* call)
{
    if (SUCCEEDED(hr))
        return true;
    qCWarning(lcMedia, "%s failed (0x%08X)", call, static_cast<unsigned>(hr));
    return false;
}

// The interface ID is taken from T, so the interface requested always matches the type of the
// pointer that receives it.
template <typename T>
HRESULT Create(const CLSID& clsid, T** object)
{
    return CoCreateInstance(clsid, nullptr, AllContexts, __uuidof(T), reinterpret_cast<void**>(object));
}

#pragma pack(push, 1)
// Byte packing keeps the header at 18 bytes; default alignment would pad it to 20 and sizeof would
// no longer agree with the 18 used in the buffer sizes.
struct WaveFormat {
    WORD formatTag;
    WORD channels;
    DWORD samplesPerSec;
    DWORD avgBytesPerSec;
    WORD blockAlign;
    WORD bitsPerSample;
    WORD extraSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 18);

// The integer divisions are part of the result. For 16 bits, 2 channels and 48000 samples per
// second, bits is 1536000 and a is 960; (960 + 20) / 184 gives 5, plus 1 is 6, and 6 * 192 * 200 =
// 230400. Samples of 20 bits count as 24.
long long BluRayAudio(int bitsPerSample, int channels, int samplesPerSecond)
{
    const long long bits = static_cast<long long>(bitsPerSample == 20 ? 24 : bitsPerSample) * channels * samplesPerSecond;
    const long long a = (bits * 240 / 8) / 48000;
    return ((a + 20) / 184 + 1) * 192 * 200;
}

}  // namespace

bool CreateVideoData(int width, int height, int aspectX, int aspectY, IQELUncompressedVideoFrame** frame)
{
    if (!frame)
        return false;
    *frame = nullptr;
    ComPtr<IQELUncompressedVideoFrame> f;
    if (FAILED(Create(CLSID_CQELUncompressedVideoFrame(), f.ReleaseAndGetAddressOf())) || !f)
        return false;
    // The calls run in order and stop at the first failure: size, aspect ratio and colour space
    // are set before the strides and the buffer are requested.
    if (FAILED(f->set_Width(width)) || FAILED(f->set_Height(height)) || FAILED(f->set_AspectRatioX(aspectX)) ||
        FAILED(f->set_AspectRatioY(aspectY)) || FAILED(f->set_ColorSpace(BottomUpBGRA)) ||
        FAILED(f->SetDefaultStrides()) || FAILED(f->AllocateBuffer(-1)))
        return false;
    *frame = f.Detach();
    return true;
}

// Builds a block of silence: an 18-byte wave header followed by zeroed samples.
bool CreateAudioData(int samplesPerSecond, int bitsPerSample, int channels, double durationMs, IQELAudioData** block)
{
    if (!block)
        return false;
    *block = nullptr;
    if (samplesPerSecond < 0 || bitsPerSample < 0 || channels < 0 || durationMs < 0)
        return false;
    ComPtr<IQELAudioData> b;
    if (FAILED(Create(CLSID_CQELAudioData(), b.ReleaseAndGetAddressOf())) || !b)
        return false;
    const WORD blockAlign = static_cast<WORD>((bitsPerSample / 8) * channels);
    // For 48000 samples per second, 16 bits, 2 channels and 1000 ms this gives 48000 samples of 4
    // bytes, so 192000 data bytes and a buffer of 192018.
    const long long samples = static_cast<long long>(samplesPerSecond * durationMs * 0.001);
    const long long dataBytes = samples * blockAlign;
    // The buffer size is passed as a 32-bit LONG, so the total is checked in 64 bits before the
    // cast.
    if (dataBytes + 18 > 0x7FFFFFFF)
        return false;
    b->AllocateBuffer(static_cast<LONG>(dataBytes + 18));
    LONG size = 0;
    BYTE* buffer = nullptr;
    b->get_DataSize(&size);
    b->get_Buffer(&buffer);
    b->set_Duration(durationMs);
    // The pointer and size read back decide whether the allocation worked; the copies below need
    // the full length.
    if (!buffer || size < dataBytes + 18)
        return false;
    const WaveFormat header{1, static_cast<WORD>(channels), static_cast<DWORD>(samplesPerSecond),
                            static_cast<DWORD>(blockAlign) * static_cast<DWORD>(samplesPerSecond), blockAlign,
                            static_cast<WORD>(bitsPerSample), 0};
    std::memcpy(buffer, &header, sizeof header);
    std::memset(buffer + sizeof header, 0, static_cast<size_t>(dataBytes));
    *block = b.Detach();
    return true;
}

bool SetTimeData(IUnknown* media, double timeStamp, double duration)
{
    if (!media)
        return false;
    ComPtr<IQELMediaData> data;
    if (FAILED(media->QueryInterface(__uuidof(IQELMediaData), data.AsVoidOut())) || !data)
        return false;
    // The time stamp is always written, whereas a negative duration means the present one is kept.
    data->set_TimeStamp(timeStamp);
    if (duration >= 0)
        data->set_Duration(duration);
    return true;
}

bool TransformVideoData(int width, int height, int aspectX, int aspectY, LONG colorSpace,
                        IQELVideoFrameTransform* transform, IQELMediaData* source, IQELMediaData** result)
{
    if (!transform || !source || !result)
        return false;
    ComPtr<IQELVideoFormat> format;
    if (FAILED(Create(CLSID_CQELVideoFormat(), format.ReleaseAndGetAddressOf())) || !format)
        return false;
    format->Init();
    format->set_Width(width);
    format->set_Height(height);
    format->set_AspectRatioX(aspectX);
    format->set_AspectRatioY(aspectY);
    format->set_ColorSpace(colorSpace);
    transform->SetVideoFormat(format.Get());
    // Drops this function's reference to the format; the transform was given it in the call
    // before.
    format = nullptr;
    return SUCCEEDED(transform->TransformFrame(source, result));
}

bool TransformVideoData(int width, int height, IImageTransform3* transform, IQELMediaData* source,
                        IQELMediaData** result)
{
    if (!transform || !source || !result)
        return false;
    IQELMediaData* previous = nullptr;
    const HRESULT hr = transform->PutFrame(source, &previous);
    // PutFrame may hand back the frame it held before, and that reference is released even when
    // the call failed.
    if (previous)
        previous->Release();
    if (FAILED(hr))
        return false;
    return SUCCEEDED(transform->GetFrame(width, height, 0, 257, result));
}

// The transform is given the source's own size and aspect ratio, so only the colour space and row
// order are asked to change. A source that is not an uncompressed frame is refused.
bool VideoDataToBGRAVideoData(IQELMediaData* source, IQELUncompressedVideoFrame** result)
{
    if (!result)
        return false;
    *result = nullptr;
    if (!source)
        return false;
    ComPtr<IQELUncompressedVideoFrame> frame;
    if (FAILED(source->QueryInterface(__uuidof(IQELUncompressedVideoFrame), frame.AsVoidOut())) || !frame)
        return false;
    ComPtr<IQELVideoFrameTransform> transform;
    if (FAILED(Create(CLSID_CQELVideoFrameTransform(), transform.ReleaseAndGetAddressOf())) || !transform)
        return false;
    LONG ay = 0, ax = 0, h = 0, w = 0;
    if (!Check(frame->get_AspectRatioY(&ay), "get_AspectRatioY") || !Check(frame->get_AspectRatioX(&ax), "get_AspectRatioX") ||
        !Check(frame->get_Height(&h), "get_Height") || !Check(frame->get_Width(&w), "get_Width"))
        return false;
    IQELMediaData* out = nullptr;
    if (!TransformVideoData(w, h, ax, ay, BottomUpBGRA, transform.Get(), source, &out) || !out)
        return false;
    // QueryInterface adds a reference for the caller, so the one in out can be released whatever
    // the outcome.
    const HRESULT hr = out->QueryInterface(__uuidof(IQELUncompressedVideoFrame), reinterpret_cast<void**>(result));
    out->Release();
    return SUCCEEDED(hr) && *result;
}

// The pixels point into the buffer of the frame returned in holder, so they are valid only while
// the caller keeps that frame. Width and height are written only on success.
bool VideoDataToByteArray(IQELMediaData* source, IQELUncompressedVideoFrame** holder, BYTE** pixels, int& width,
                          int& height)
{
    if (!holder || !pixels)
        return false;
    *holder = nullptr;
    *pixels = nullptr;
    ComPtr<IQELUncompressedVideoFrame> bgra;
    if (!VideoDataToBGRAVideoData(source, bgra.ReleaseAndGetAddressOf()) || !bgra)
        return false;
    LONG w = 0, h = 0, cs = 0, stride = 0, size = 0;
    BYTE* buffer = nullptr;
    if (!Check(bgra->get_Width(&w), "get_Width") || !Check(bgra->get_Height(&h), "get_Height") ||
        !Check(bgra->get_ColorSpace(&cs), "get_ColorSpace") || !Check(bgra->get_Stride(0, &stride), "get_Stride") ||
        !Check(bgra->get_BufferSize(&size), "get_BufferSize") || !Check(bgra->get_Buffer(&buffer), "get_Buffer"))
        return false;
    // Callers treat the pixels as one block without row padding, so stride and size must match
    // exactly: 640 by 480 needs a stride of 2560 and 1228800 bytes. The row-order flag is masked
    // out before the format is compared.
    if ((cs & ~QEL_CS_BOTTOMUP) != QEL_CS_BGRA32 || w <= 0 || h <= 0 || stride != w * 4 ||
        static_cast<long long>(size) != static_cast<long long>(w) * 4 * h || !buffer)
        return false;
    *holder = bgra.Detach();
    *pixels = buffer;
    width = w;
    height = h;
    return true;
}

// Null pixels are allowed and give an allocated frame whose contents are not filled in here. The
// flag bottomUp only labels the row order; the bytes are copied as they come.
bool ByteArrayToVideoData(const BYTE* pixels, int width, int height, IQELUncompressedVideoFrame** frame, bool bottomUp)
{
    if (!frame)
        return false;
    *frame = nullptr;
    if (width <= 0 || height <= 0)
        return false;
    ComPtr<IQELUncompressedVideoFrame> f;
    if (FAILED(Create(CLSID_CQELUncompressedVideoFrame(), f.ReleaseAndGetAddressOf())) || !f)
        return false;
    const long long bytes = static_cast<long long>(width) * 4 * height;
    // 32768 by 16384 needs 2147483648 bytes, one more than a LONG holds, and is refused. Passing
    // this test also means width * 4 below cannot overflow.
    if (bytes > 0x7FFFFFFF)
        return false;
    f->set_Width(width);
    f->set_Height(height);
    f->set_AspectRatioX(width);
    f->set_AspectRatioY(height);
    f->set_ColorSpace(bottomUp ? BottomUpBGRA : QEL_CS_BGRA32);
    f->set_Interlaced(VARIANT_FALSE);
    f->set_Stride(0, width * 4);
    f->AllocateBuffer(static_cast<LONG>(bytes));
    BYTE* buffer = nullptr;
    LONG size = 0;
    f->get_Buffer(&buffer);
    f->get_BufferSize(&size);
    // The plane address is known only once the buffer has been allocated and read back.
    f->set_Plane(0, buffer);
    if (!buffer || size != bytes)
        return false;
    if (pixels)
        std::memcpy(buffer, pixels, static_cast<size_t>(bytes));
    *frame = f.Detach();
    return true;
}

bool VideoDataToBitmap(IQELMediaData* source, std::unique_ptr<TBitmap>& bitmap)
{
    // Keeps the frame alive while its pixels are converted.
    ComPtr<IQELUncompressedVideoFrame> holder;
    BYTE* pixels = nullptr;
    int w = 0, h = 0;
    if (!VideoDataToByteArray(source, holder.ReleaseAndGetAddressOf(), &pixels, w, h))
        return false;
    bitmap = QELUTILS::ByteArrayToBitmap(pixels, w, h);  // bottom-up rows, as the frame holds them
    return bitmap != nullptr;
}

bool BitmapToVideoData(const TBitmap* bitmap, IQELUncompressedVideoFrame** frame, bool bottomUp, bool keepAlpha)
{
    // Cleared before the other checks, so a failure on the bitmap also leaves the caller with
    // null.
    if (frame)
        *frame = nullptr;
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return false;
    std::unique_ptr<uint8_t[]> pixels = QELUTILS::BitmapToByteArray(bitmap);
    if (!pixels)
        return false;
    const int w = bitmap->Width(), h = bitmap->Height();
    const size_t count = static_cast<size_t>(w) * h;
    // The fourth byte of each pixel is alpha; unless the caller keeps it, the picture is made
    // opaque.
    if (!keepAlpha)
        for (size_t i = 0; i < count; ++i)
            pixels[i * 4 + 3] = 255;
    // The buffer's rows run bottom-up; a frame marked top-down gets them top first, so that
    // it shows the picture the right way up.
    if (!bottomUp) {
        const size_t row = static_cast<size_t>(w) * 4;
        std::unique_ptr<uint8_t[]> row0 = std::make_unique<uint8_t[]>(row);
        // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 then 1 and 3 change
        // places, and row 2 stays.
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* a = pixels.get() + static_cast<size_t>(y) * row;
            uint8_t* b = pixels.get() + static_cast<size_t>(h - 1 - y) * row;
            std::memcpy(row0.get(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, row0.get(), row);
        }
    }
    return ByteArrayToVideoData(pixels.get(), w, h, frame, bottomUp);
}

bool FillMediaDataByColor(TColor color, IQELMediaData* source, IQELUncompressedVideoFrame** result)
{
    if (!result)
        return false;
    *result = nullptr;
    ComPtr<IQELUncompressedVideoFrame> bgra;
    if (!VideoDataToBGRAVideoData(source, bgra.ReleaseAndGetAddressOf()) || !bgra)
        return false;
    BYTE* plane = nullptr;
    LONG w = 0, h = 0, size = 0;
    if (!Check(bgra->get_Plane(0, &plane), "get_Plane") || !Check(bgra->get_Width(&w), "get_Width") ||
        !Check(bgra->get_Height(&h), "get_Height") || !Check(bgra->get_BufferSize(&size), "get_BufferSize"))
        return false;
    if (!plane || w <= 0 || h <= 0 || static_cast<long long>(size) < static_cast<long long>(w) * 4 * h)
        return false;
    // Red and blue exchanged, green and the top byte kept: B, G, R, top byte in memory.
    const auto c = static_cast<uint32_t>(color);
    // A color of 0x00112233 becomes 0x00332211, stored in memory as 11 22 33 00.
    const uint32_t pixel = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF) | (c & 0xFF000000u);
    for (long long i = 0; i < static_cast<long long>(w) * h; ++i)
        std::memcpy(plane + i * 4, &pixel, 4);
    *result = bgra.Detach();
    return true;
}

// With rates of 4582000 and 448000, n = 15 and a duration of 1000, the rates come to 640000 and
// the term in n to 2048, so the size is about 642048.
double EstimateDVDSize(double bitrate1, double bitrate2, int n, double duration)
{
    return 0.001 * duration * ((bitrate1 + bitrate2) * 1.0178926441351888 / 8 + 2048.0 * n / 15);
}

// Solves EstimateDVDSize for bitrate1; 0.982421875 is the reciprocal of the factor used there, so
// change both together. A size of 642048 with n = 15, duration 1000 and bitrate2 448000 leads back
// to about 4582000. The result is negative when the size cannot even hold the other parts.
int EstimateDVDVideoBitrate(double size, int n, double duration, double bitrate2)
{
    if (duration <= 0)
        return 0;
    return static_cast<int>((1000.0 / duration * size - 2048.0 * n / 15) * 8 * 0.982421875 - bitrate2);
}

// At 36796000 and 25 frames, each frame gives 183980 + 20 = 184000, or 1000 units of 184; adding 1
// and multiplying by 192 * 25 makes 4804800. Audio of 230400 brings the total to 5035200, and the
// factor 1.002 makes 5045270.4 for a duration of 1000.
double EstimateBluRaySize(double videoBitrate, double frameRate, int bitsPerSample, int channels, int samplesPerSecond,
                          double duration)
{
    if (frameRate <= 0)
        return 0;
    const double video = ((videoBitrate / frameRate / 8 + 20) / 184 + 1) * 192 * frameRate;
    const double total = video + static_cast<double>(BluRayAudio(bitsPerSample, channels, samplesPerSecond));
    return (total + total * 2 * 0.001) * duration * 0.001;
}

int EstimateBluRayVideoBitrate(double size, double duration, double frameRate, int bitsPerSample, int channels,
                               int samplesPerSecond)
{
    if (duration <= 0 || frameRate <= 0)
        return 0;
    // Undoes EstimateBluRaySize step by step: the audio share is taken off with its 1.002 factor,
    // and 500 / 501 removes the same factor from the video. A size of 5045270.4 leaves 4814409.6,
    // then 4804800, and finally about 36796000. Both functions must keep the same constants.
    const double x = size * 1000 / duration - 1.002 * static_cast<double>(BluRayAudio(bitsPerSample, channels, samplesPerSecond));
    return static_cast<int>(((x * 500 / 501 / 192 / frameRate - 1) * 184 - 20) * frameRate * 8);
}

}  // namespace Kor3
