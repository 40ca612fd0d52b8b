// Helpers over the media-core components: empty video frames and silent audio blocks, time
// stamps, conversions of frames to 32-bit BGRA, to and from byte buffers and bitmaps, filling
// a frame with a colour, and size and bitrate estimates for DVD and Blu-ray discs.
// Objects are created by class identifier and handed out with one reference for the caller.
#pragma once

#include "Externals/ActiveXCtrls/IQELMediaCore.h"
#include "platform/vcl/Bitmap.h"

#include <memory>

namespace Kor3 {

bool CreateVideoData(int width, int height, int aspectX, int aspectY, IQELUncompressedVideoFrame** frame);
// Silence: an 18-byte PCM format header followed by zeroed samples.
bool CreateAudioData(int samplesPerSecond, int bitsPerSample, int channels, double durationMs, IQELAudioData** block);
// The duration is set only when it is 0 or more.
bool SetTimeData(IUnknown* media, double timeStamp, double duration);

bool TransformVideoData(int width, int height, int aspectX, int aspectY, LONG colorSpace,
                        IQELVideoFrameTransform* transform, IQELMediaData* source, IQELMediaData** result);
bool TransformVideoData(int width, int height, IImageTransform3* transform, IQELMediaData* source,
                        IQELMediaData** result);

// The frame as bottom-up 32-bit BGRA of its own size.
bool VideoDataToBGRAVideoData(IQELMediaData* source, IQELUncompressedVideoFrame** result);
// The BGRA pixels of the frame: holder owns them (release it after use). False when the frame
// cannot be read or its layout is not width x 4 bytes per row.
bool VideoDataToByteArray(IQELMediaData* source, IQELUncompressedVideoFrame** holder, BYTE** pixels, int& width,
                          int& height);
// A frame of width x height from BGRA rows (copied when given); bottomUp marks their order.
bool ByteArrayToVideoData(const BYTE* pixels, int width, int height, IQELUncompressedVideoFrame** frame, bool bottomUp);
bool VideoDataToBitmap(IQELMediaData* source, std::unique_ptr<TBitmap>& bitmap);
// Unless keepAlpha, every pixel's fourth byte becomes 255. The rows are stored in the order the
// bottomUp flag states.
bool BitmapToVideoData(const TBitmap* bitmap, IQELUncompressedVideoFrame** frame, bool bottomUp, bool keepAlpha);
// A BGRA copy of the source's size filled with the colour (0xAABBGGRR: blue, green, red and
// the top byte in memory order).
bool FillMediaDataByColor(TColor color, IQELMediaData* source, IQELUncompressedVideoFrame** result);

double EstimateDVDSize(double bitrate1, double bitrate2, int n, double duration);
int EstimateDVDVideoBitrate(double size, int n, double duration, double bitrate2);
double EstimateBluRaySize(double videoBitrate, double frameRate, int bitsPerSample, int channels,
                          int samplesPerSecond, double duration);
int EstimateBluRayVideoBitrate(double size, double duration, double frameRate, int bitsPerSample, int channels,
                               int samplesPerSecond);

}  // namespace Kor3
