/*
 * Holds one height and reports it to the layout through both size hints, with a fixed vertical
 * policy. Height changes pass through SetHeight, which applies the bounds, while PlaceContent puts
 * the content under the top strip after a resize, a layout request or a change of strip.
 */
#include "app/window/SizedPanel.h"

#include <QEvent>

#include <algorithm>

TSizedPanel::TSizedPanel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The minimum is applied last and wins a conflict: 50 with minimum 24 and maximum 10 becomes 10,
// then 24.
int TSizedPanel::Clamped(int height) const
{
    if (maxHeight_ > 0) height = std::min(height, maxHeight_);
    return std::max({height, minHeight_, 0});
}

void TSizedPanel::SetHeight(int height)
{
    height = Clamped(height);
    if (height == height_) return;
    height_ = height;
    updateGeometry();
    // Outside a layout (and before the layout's next pass) the panel takes the height itself.
    resize(width(), height_);
}

void TSizedPanel::SetConstraints(int minHeight, int maxHeight)
{
    minHeight_ = std::max(minHeight, 0);
    maxHeight_ = std::max(maxHeight, 0);
    SetHeight(height_);
    updateGeometry();
}

void TSizedPanel::SetContent(QWidget* content)
{
    content_ = content;
    if (!content_) return;
    content_->setParent(this);
    PlaceContent();
    // Changing a widget's parent hides it, so it has to be shown again.
    content_->show();
}

int TSizedPanel::FullHeight() const
{
    if (!content_) return top_;
    // A widget without a layout may give a size hint of -1; the minimum height, never negative,
    // then takes its place.
    const int natural = std::max(content_->sizeHint().height(), content_->minimumHeight());
    return top_ + natural;
}

void TSizedPanel::SetTopStrip(int height)
{
    top_ = height;
    PlaceContent();
}

QSize TSizedPanel::sizeHint() const
{
    const int width = content_ ? content_->sizeHint().width() : QWidget::sizeHint().width();
    return {std::max(width, 0), height_};
}

QSize TSizedPanel::minimumSizeHint() const { return {0, height_}; }

void TSizedPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceContent();
}

bool TSizedPanel::event(QEvent* event)
{
    // The content asked for another size (its option panels changed): place it again.
    if (event->type() == QEvent::LayoutRequest) PlaceContent();
    return QWidget::event(event);
}

void TSizedPanel::PlaceContent()
{
    if (!content_) return;
    // The content's height does not depend on the panel's: with a strip of 24 and a natural height
    // of 100 it keeps 100 even when the panel is 24 high and hides it all.
    content_->setGeometry(0, top_, width(), FullHeight() - top_);
}
