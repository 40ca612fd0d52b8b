// CPreviewScreenshot: laid over the preview's view panel, it shows a frozen picture of the
// panel (with its children), darkened by a shade picture, with a few centred lines of text on
// it, some bold. It paints only that picture, so changing texts never flicker.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CPreviewScreenshot : public QWidget {
public:
    // One laid-out line: its text without mark-up, its box inside the text block, bold or not.
    struct _tagString {
        std::string text;
        QRect rect;
        bool bold = false;
    };

    explicit CPreviewScreenshot(QWidget* parent);
    ~CPreviewScreenshot() override;

    // The panel that is captured; the overlay takes its bounds.
    void SetSourcePanel(QWidget* panel);
    void SetShadePicture(const QImage& picture);
    // Lays out the text (lines at CR, LF or CR LF; "<b>...</b>" makes a line bold); no capture.
    void SetText(const std::string& text);
    // Renders the source panel, the shade and the text into the picture.
    void Capture();

    const std::string& Text() const { return text_; }
    const std::vector<_tagString>& Lines() const { return lines_; }
    // The size of the laid-out text (left and top 0).
    QRect TextBlock() const { return textBlock_; }
    const QImage& Picture() const { return picture_; }

    // Any button released on the overlay.
    std::function<void(Qt::MouseButton)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<_tagString> lines_;
    QPointer<QWidget> source_;
    std::string text_;
    QRect textBlock_;
    QImage shade_;
    QImage picture_;
};
