#include "itemview/widget/JuvContainerWidget.h"

#include "platform/vcl/KeyMapping.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

JuvContainerWidget::JuvContainerWidget(QWidget* parent)
    : QWidget(parent)
    , vbar_(new QScrollBar(Qt::Vertical, this))
    , hbar_(new QScrollBar(Qt::Horizontal, this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    vbar_->hide();
    hbar_->hide();
    auto bind = [this](QScrollBar* bar, JuvScrollBarModel& model) {
        connect(bar, &QScrollBar::valueChanged, this, [this, &model](int value) {
            if (!syncing_) model.SetPosition(value);
        });
    };
    bind(vbar_, container_.VerticalScrollBar());
    bind(hbar_, container_.HorizontalScrollBar());
}

JuvContainerWidget::~JuvContainerWidget() = default;

TRect JuvContainerWidget::ClientRect() const
{
    return {0, 0, width(), height()};
}

int JuvContainerWidget::ScrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

TPoint JuvContainerWidget::MousePos() const
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    return {p.x(), p.y()};
}

void JuvContainerWidget::RequestRepaint()
{
    SyncScrollBars();
    update();
}

void JuvContainerWidget::SyncScrollBars()
{
    syncing_ = true;
    const int extent = ScrollBarExtent();
    for (auto [bar, model] : {std::pair{vbar_, &container_.VerticalScrollBar()}, std::pair{hbar_, &container_.HorizontalScrollBar()}}) {
        bar->setRange(model->Min, model->LastPosition());
        bar->setPageStep(model->PageSize);
        bar->setSingleStep(std::max(1, model->SmallChange));
        bar->setValue(model->Position());
        bar->setEnabled(model->Enabled);
        bar->setVisible(model->Visible);
    }
    vbar_->setGeometry(width() - extent, 0, extent, height() - (hbar_->isVisible() ? extent : 0));
    hbar_->setGeometry(0, height() - extent, width() - (vbar_->isVisible() ? extent : 0), extent);
    syncing_ = false;
}

void JuvContainerWidget::PopupContextMenu(TPoint at)
{
    if (menu_) menu_->popup(mapToGlobal(QPoint(at.X, at.Y)));
}

void JuvContainerWidget::ShowHint(TPoint at, const std::string& text)
{
    QToolTip::showText(mapToGlobal(QPoint(at.X, at.Y)), QString::fromStdString(text), this);
}

void JuvContainerWidget::HideHint()
{
    QToolTip::hideText();
}

void JuvContainerWidget::paintEvent(QPaintEvent*)
{
    const QImage& picture = container_.Paint();
    QPainter(this).drawImage(0, 0, picture);
}

void JuvContainerWidget::resizeEvent(QResizeEvent*)
{
    container_.Resize();
    SyncScrollBars();
}

void JuvContainerWidget::mousePressEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (vcl::ButtonFrom(e->button(), b)) container_.MouseDown(b, vcl::ShiftFrom(e->modifiers(), e->buttons()), e->position().x(), e->position().y());
}

void JuvContainerWidget::mouseMoveEvent(QMouseEvent* e)
{
    container_.MouseMove(vcl::ShiftFrom(e->modifiers(), e->buttons()), e->position().x(), e->position().y());
}

void JuvContainerWidget::mouseReleaseEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (vcl::ButtonFrom(e->button(), b)) container_.MouseUp(b, vcl::ShiftFrom(e->modifiers(), e->buttons()), e->position().x(), e->position().y());
}

void JuvContainerWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) container_.MouseDblClick(vcl::ShiftFrom(e->modifiers(), e->buttons()), e->position().x(), e->position().y());
}

void JuvContainerWidget::leaveEvent(QEvent*)
{
    container_.MouseLeave();
}

void JuvContainerWidget::wheelEvent(QWheelEvent* e)
{
    container_.MouseWheel(e->angleDelta().y() ? e->angleDelta().y() : e->angleDelta().x());
    e->accept();
}

void JuvContainerWidget::keyPressEvent(QKeyEvent* e)
{
    bool handled = container_.KeyDown(e->key());
    if (!handled && !e->text().isEmpty()) handled = container_.KeyPress(e->text().at(0).unicode());
    if (!handled) QWidget::keyPressEvent(e);
}

void JuvContainerWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (!container_.KeyUp(e->key())) QWidget::keyReleaseEvent(e);
}

void JuvContainerWidget::focusInEvent(QFocusEvent* e)
{
    container_.FocusIn();
    QWidget::focusInEvent(e);
}

void JuvContainerWidget::focusOutEvent(QFocusEvent* e)
{
    container_.FocusOut();
    QWidget::focusOutEvent(e);
}

void JuvContainerWidget::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) container_.EnabledChanged();
    QWidget::changeEvent(e);
}

void JuvContainerWidget::contextMenuEvent(QContextMenuEvent* e)
{
    // Mouse menus come from the view's right-button release; only the keyboard opens one here.
    if (e->reason() == QContextMenuEvent::Keyboard) PopupContextMenu({e->pos().x(), e->pos().y()});
}

// Views ask for Qt cursor shapes, and for the split cursor by its own code.
int JuvContainerWidget::GetCursor() const
{
    const int shape = cursor().shape();
    return shape == Qt::SplitHCursor ? crHSplit : shape;
}

void JuvContainerWidget::SetCursor(int cursor)
{
    setCursor(cursor == crHSplit ? Qt::SplitHCursor : static_cast<Qt::CursorShape>(cursor));
}

TShiftState JuvContainerWidget::KeyShift() const
{
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    TShiftState s;
    if (m & Qt::ShiftModifier) s.Include(ssShift);
    if (m & Qt::ControlModifier) s.Include(ssCtrl);
    if (m & Qt::AltModifier) s.Include(ssAlt);
    return s;
}
