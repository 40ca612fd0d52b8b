// TSizedPanel: a panel whose height is its own, as a form designer sets it, kept between a
// minimum and a maximum (0: none). A layout gives it exactly that height. Its content sits at
// the top at the content's natural height and is cut off by the panel's lower edge, so the
// panel can roll its content up and down without the content relaying itself out.
#pragma once

#include <QWidget>

class TSizedPanel : public QWidget {
public:
    explicit TSizedPanel(QWidget* parent = nullptr);

    int Height() const { return height_; }
    // Kept between the constraints.
    void SetHeight(int height);
    int MinHeight() const { return minHeight_; }
    int MaxHeight() const { return maxHeight_; }
    // The height moves into the new bounds at once.
    void SetConstraints(int minHeight, int maxHeight);

    // The widget shown inside, below the top strip; the panel owns it from here.
    void SetContent(QWidget* content);
    QWidget* Content() const { return content_; }
    // The top strip plus the content at its natural height.
    int FullHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Room kept free above the content (a caption strip of a subclass).
    void SetTopStrip(int height);
    int TopStrip() const { return top_; }
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int Clamped(int height) const;
    void PlaceContent();

    QWidget* content_ = nullptr;
    int height_ = 0;
    int minHeight_ = 0;
    int maxHeight_ = 0;
    int top_ = 0;
};
