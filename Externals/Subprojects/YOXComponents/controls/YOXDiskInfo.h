// TYOXDiskInfo: how a disk is used: one bar split into the used and the free part, optionally
// with a remaining part inside the free space (an amount the caller names, such as the space a
// job will take), and under it a legend with a swatch, a caption and a size for each part. The
// disk is read again every 3 seconds, away from the interface thread.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/DiskSpaceProbe.h"
#include "platform/skin/SkinCustomControl.h"

#include <memory>
#include <string>

class TTimer;
class TYOXDiskInfoSkinData;

// The size text of a byte count: megabytes, or gigabytes above 1024 MB, with two decimals after
// rounding to four significant digits (exponent form beyond four integer digits); decimal is
// the separator to use.
std::string DiskSizeText(double bytes, char decimal = '.');

class TYOXDiskInfo : public TspSkinCustomControl {
public:
    explicit TYOXDiskInfo(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXDiskInfo() override;

    bool EnableRemaining() const { return enableRemaining_; }
    void SetEnableRemaining(bool value);
    const std::string& DiskLitter() const { return diskLitter_; }
    // A non-empty path is read at once; an empty one is ignored.
    void SetDiskLitter(const std::string& value);
    const std::string& CaptionUsed() const { return captionUsed_; }
    void SetCaptionUsed(const std::string& value);
    const std::string& CaptionFree() const { return captionFree_; }
    void SetCaptionFree(const std::string& value);
    const std::string& CaptionRemaining() const { return captionRemaining_; }
    void SetCaptionRemaining(const std::string& value);

    // Reads the disk holding path (nothing for an empty one).
    void fillDiskInfo(const std::string& path);
    void setRemainingSpace(double bytes);
    void setDbgUsedSpace(double fraction);
    void setDbgRemainingSpace(double fraction);
    void OnTimer(TComponent* sender);

    double UsedFraction() const { return usedFraction_; }
    double RemainingFraction() const { return remainingFraction_; }
    const std::string& UsedText() const { return usedText_; }
    const std::string& FreeText() const { return freeText_; }
    const std::string& RemainingText() const { return remainingText_; }
    TTimer* PollTimer() const { return timer_; }
    // Where the disk sizes come from (tests answer with fixed sizes, synchronously).
    DiskSpaceProbe& Probe() { return *probe_; }

    // Where the legend entries start (x of the swatch) and their common top.
    int LegendX(int part) const;
    int LegendY() const;
    void ChangeSkinData() override;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    TYOXDiskInfoSkinData* Skin() const;
    bool Skinned() const;
    void ApplyDiskSpace(const std::string& path, const TDiskSpace& space);
    void DrawControl(TBitmap* bitmap);
    void DrawUsedSpace(TBitmap* bitmap);
    void DrawFreeSpace(TBitmap* bitmap);
    void DrawRemainingSpace(TBitmap* bitmap);
    void DrawLegendSpace(TBitmap* bitmap);
    // Copies a rectangle of the skin picture to dest (scaled to its size).
    void DrawPiece(TBitmap* bitmap, const TRect& dest, const TRect& source);

    double usedFraction_ = 1.0;
    double remainingFraction_ = 0;
    bool enableRemaining_ = false;
    double total_ = 0, used_ = 0, remaining_ = 0, free_ = 0;
    std::string usedText_ = "0.0 MB", remainingText_ = "0.0 MB", freeText_ = "0.0 MB";
    std::string captionFree_ = "Free", captionUsed_ = "Used", captionRemaining_ = "Remaining";
    std::string diskLitter_ = "/";
    TTimer* timer_;
    std::unique_ptr<DiskSpaceProbe> probe_;
};
