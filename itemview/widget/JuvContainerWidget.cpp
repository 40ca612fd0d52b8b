/*
 * Joins Qt to container_ in both directions. Event handlers translate positions, buttons,
 * modifiers and keys into container calls, while the JuvViewHost methods carry the container's
 * requests back to the window. RequestRepaint copies the scroll models into the bars and schedules
 * a paint, which shows the picture from container_.Paint(); moving a bar writes its value into the
 * model. A drag starts in BeginDrag on the source widget, and the widget under the mouse then
 * handles enter, move, and leave or drop, finding the drag object through DragSource.
 */
#include "itemview/widget/JuvContainerWidget.h"

#include "itemview/view/JuvDragControlObject.h"
#include "platform/vcl/KeyMapping.h"
#include "platform/vcl/LayeredWindow.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

namespace {

// Marks a drag of items; the items themselves travel in the source container's drag object.
const char* const kItemsFormat = "application/x-juv-items";

// The local files a drag from outside brings; other addresses are not taken.
std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    // An empty result is how dragEnterEvent learns that it has to refuse the drag.
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.push_back(url.toLocalFile().toStdString());
    return files;
}

} // namespace

JuvContainerWidget::JuvContainerWidget(QWidget* parent)
    : QWidget(parent)
    , vbar_(new QScrollBar(Qt::Vertical, this))
    , hbar_(new QScrollBar(Qt::Horizontal, this))
{
    // Without tracking, Qt reports moves only while a button is held, and the container would get
    // no hover moves.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so paintEvent relies on the picture covering the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    vbar_->hide();
    hbar_->hide();
    auto bind = [this](QScrollBar* bar, JuvScrollBarModel& model) {
        connect(bar, &QScrollBar::valueChanged, this, [this, &model](int value) {
            // Only changes made on the bar itself reach the model; those SyncScrollBars causes are
            // dropped here.
            if (!syncing_) model.SetPosition(value);
        });
    };
    bind(vbar_, container_.VerticalScrollBar());
    bind(hbar_, container_.HorizontalScrollBar());
}

// Defaulted here and not in the header, because the unique_ptr members need the full types of the
// drag object and the layered window to delete them.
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
    // Setting range or value can emit valueChanged. A bar at 80 whose range shrinks to 50 jumps to
    // 50 and signals at once, which would overwrite the model before its own position is read.
    syncing_ = true;
    const int extent = ScrollBarExtent();
    for (auto [bar, model] : {std::pair{vbar_, &container_.VerticalScrollBar()}, std::pair{hbar_, &container_.HorizontalScrollBar()}}) {
        // The range goes before the value, since QScrollBar clamps to the current range: with an
        // old maximum of 50, setting 80 first would leave 50 even if the new maximum is 200.
        bar->setRange(model->Min, model->LastPosition());
        bar->setPageStep(model->PageSize);
        bar->setSingleStep(std::max(1, model->SmallChange));
        bar->setValue(model->Position());
        bar->setEnabled(model->Enabled);
        bar->setVisible(model->Visible);
    }
    // Placed after the loop, as each bar is shortened by the other's visibility. At 300 x 200 with
    // extent 16 and both shown, the vertical bar is 184 high, the horizontal one 284 wide, and the
    // corner stays free.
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
    // The container goes first, so that the bars are synced from models that know the new size.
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
    // At a release e->buttons() no longer holds the released button, so b alone tells which one it
    // was.
    if (vcl::ButtonFrom(e->button(), b)) container_.MouseUp(b, vcl::ShiftFrom(e->modifiers(), e->buttons()), e->position().x(), e->position().y());
}

void JuvContainerWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this in place of the second press: a left double click reaches the container as
    // MouseDown, MouseUp, MouseDblClick, MouseUp.
    if (e->button() == Qt::LeftButton) container_.MouseDblClick(vcl::ShiftFrom(e->modifiers(), e->buttons()), e->position().x(), e->position().y());
}

void JuvContainerWidget::leaveEvent(QEvent*)
{
    container_.MouseLeave();
}

void JuvContainerWidget::wheelEvent(QWheelEvent* e)
{
    // The horizontal delta counts only when the vertical one is zero: (0, 120) and (120, 0) both
    // give 120.
    container_.MouseWheel(e->angleDelta().y() ? e->angleDelta().y() : e->angleDelta().x());
    e->accept();
}

void JuvContainerWidget::keyPressEvent(QKeyEvent* e)
{
    const WORD key = vcl::VirtualKeyFrom(e->key());
    bool handled = key != 0 && container_.KeyDown(key);
    // The character is offered only if KeyDown did not take the key, so one press is not handled
    // twice. What neither takes goes to QWidget, which lets it travel on to the parent.
    if (!handled && !e->text().isEmpty()) handled = container_.KeyPress(e->text().at(0).unicode());
    if (!handled) QWidget::keyPressEvent(e);
}

void JuvContainerWidget::keyReleaseEvent(QKeyEvent* e)
{
    const WORD key = vcl::VirtualKeyFrom(e->key());
    if (key == 0 || !container_.KeyUp(key)) QWidget::keyReleaseEvent(e);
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

// Views ask for Qt cursor shapes, and for the split and drag cursors by their own codes.
int JuvContainerWidget::GetCursor() const
{
    // Reverses SetCursor, so a code that was set reads back as the same number; crNoDrop, for
    // example, is stored as ForbiddenCursor and returned as crNoDrop.
    switch (const int shape = cursor().shape()) {
    case Qt::SplitHCursor: return crHSplit;
    case Qt::DragMoveCursor: return crDrag;
    case Qt::ForbiddenCursor: return JuvDragControlObject::crNoDrop;
    default: return shape;
    }
}

void JuvContainerWidget::SetCursor(int cursor)
{
    switch (cursor) {
    case crHSplit: setCursor(Qt::SplitHCursor); break;
    case crDrag: setCursor(Qt::DragMoveCursor); break;
    case JuvDragControlObject::crNoDrop: setCursor(Qt::ForbiddenCursor); break;
    // The range check comes before the cast, as a number outside Qt's standard shapes has no valid
    // enum value; such codes show the arrow.
    default: setCursor(cursor >= 0 && cursor <= Qt::LastCursor ? static_cast<Qt::CursorShape>(cursor) : Qt::ArrowCursor);
    }
}

TShiftState JuvContainerWidget::KeyShift() const
{
    // Asks the window system for the keys held now; keyboardModifiers() would give the state as of
    // the last event Qt received.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    TShiftState s;
    if (m & Qt::ShiftModifier) s.Include(ssShift);
    if (m & Qt::ControlModifier) s.Include(ssCtrl);
    if (m & Qt::AltModifier) s.Include(ssAlt);
    return s;
}

// --- Drag and drop --------------------------------------------------------------------------

void JuvContainerWidget::BeginDrag()
{
    JuvDragControlObject* drag = container_.DragObject();
    if (!drag) return;
    // Qt's drag loop takes the mouse; the view's capture would keep it from the targets.
    releaseMouse();
    auto* data = new QMimeData;
    data->setData(kItemsFormat, {});
    QList<QUrl> urls;
    for (const std::string& file : drag->Files) urls << QUrl::fromLocalFile(QString::fromStdString(file));
    if (!urls.isEmpty()) data->setUrls(urls);
    // exec() runs a nested event loop in which this widget may be deleted. The QPointer then turns
    // null and container_ is left alone.
    QPointer<JuvContainerWidget> self(this);
    auto* qdrag = new QDrag(this);
    qdrag->setMimeData(data);
    // Copy by default: other programs must not move the files offered.
    qdrag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // Runs after a drop and after a cancelled drag alike; the result of exec() is not consulted.
    if (self) container_.EndDrag();
}

JuvDragControlObject* JuvContainerWidget::DragSource() const
{
    // The source is asked anew on each call and the pointer is not kept, because the drag object
    // belongs to the source container.
    if (dragFrom_) return dragFrom_->Container().DragObject();
    return outsideDrag_.get();
}

void JuvContainerWidget::dragEnterEvent(QDragEnterEvent* e)
{
    outsideDrag_.reset();
    // source() is null for a drag from another program, and the cast gives null for other kinds of
    // widget. Both go on as outside drags and need local files.
    dragFrom_ = dynamic_cast<JuvContainerWidget*>(e->source());
    if (dragFrom_ && !dragFrom_->Container().DragObject()) dragFrom_ = nullptr;
    if (!dragFrom_) {
        std::vector<std::string> files = LocalFiles(e->mimeData());
        if (files.empty()) {
            e->ignore();
            return;
        }
        outsideDrag_ = std::make_unique<JuvDragControlObject>(nullptr);
        outsideDrag_->Files = std::move(files);
    }
    // A move at the same point follows at once and gives the answer.
    container_.DragOver(DragSource(), e->position().x(), e->position().y(), dsDragEnter);
    e->accept();
}

void JuvContainerWidget::dragMoveEvent(QDragMoveEvent* e)
{
    AnswerDragMove(e, dsDragMove);
}

void JuvContainerWidget::AnswerDragMove(QDragMoveEvent* e, TDragState state)
{
    JuvDragControlObject* source = DragSource();
    // Ignoring refuses this point only; Qt keeps sending moves, and a later point may be accepted.
    if (!source || !container_.DragOver(source, e->position().x(), e->position().y(), state)) {
        e->ignore();
        return;
    }
    // Items of this program move; outside files are copied (never moved away from their owner).
    const Qt::DropAction action = dragFrom_ ? Qt::MoveAction : Qt::CopyAction;
    // An action the source does not offer is not forced; the proposed one then stays.
    if (e->possibleActions() & action) e->setDropAction(action);
    e->accept();
}

void JuvContainerWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    // This call must precede the two resets, because DragSource reads both fields and the object
    // passed has to be alive. The point (-1, -1) lies outside the client area.
    container_.DragOver(DragSource(), -1, -1, dsDragLeave);
    dragFrom_ = nullptr;
    outsideDrag_.reset();
}

void JuvContainerWidget::dropEvent(QDropEvent* e)
{
    JuvDragControlObject* source = DragSource();
    if (!source) {
        e->ignore();
        return;
    }
    const Qt::DropAction action = dragFrom_ ? Qt::MoveAction : Qt::CopyAction;
    if (e->possibleActions() & action) e->setDropAction(action);
    e->accept();
    // For outside files source points into outsideDrag_, so the fields are cleared only after the
    // drop has been handled.
    container_.DragDrop(source, e->position().x(), e->position().y());
    dragFrom_ = nullptr;
    outsideDrag_.reset();
}

void JuvContainerWidget::ShowDragWindow(TPoint topLeft, const QImage& picture)
{
    // Made at the first drag and then kept; HideDragWindow only hides it, and later drags use it
    // again.
    if (!dragWindow_) dragWindow_ = std::make_unique<TLayeredWindow>();
    const QPoint at = mapToGlobal(QPoint(topLeft.X, topLeft.Y));
    // Position and picture are set before showing, so the window does not appear at its former
    // place. It takes screen coordinates, hence the mapping.
    dragWindow_->UpdateLayered({at.x(), at.y()}, picture);
    dragWindow_->Show();
}

void JuvContainerWidget::MoveDragWindow(TPoint topLeft)
{
    if (!dragWindow_) return;
    const QPoint at = mapToGlobal(QPoint(topLeft.X, topLeft.Y));
    dragWindow_->Move({at.x(), at.y()});
}

void JuvContainerWidget::HideDragWindow()
{
    if (dragWindow_) dragWindow_->Hide();
}
