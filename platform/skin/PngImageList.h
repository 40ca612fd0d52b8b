// TspPngImageList: an image list whose entries are PNG pictures with their alpha channel, so
// controls can draw them blended. Entries keep the size they were added with.
#pragma once

#include "platform/vcl/Component.h"

#include <QImage>

#include <string>
#include <vector>

class TCanvas;

class TspPngImageList : public TComponent {
public:
    explicit TspPngImageList(TComponent* owner);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);

    int Count() const { return static_cast<int>(images_.size()); }
    // Appends a picture (kept as 32-bit with alpha); its index.
    int Add(const QImage& image);
    // Appends the PNG picture of a file (a resource path too); -1 when it cannot be read.
    int AddFromFile(const std::string& path);
    void Delete(int index);
    void Clear();

    // The picture with alpha (not premultiplied); an empty image for an index out of range.
    QImage PngImage(int index) const;
    // Draws the picture blended at (x, y); nothing for an index out of range.
    void Draw(TCanvas* canvas, int x, int y, int index, int opacity = 255) const;

private:
    int width_ = 16;
    int height_ = 16;
    std::vector<QImage> images_;
};
