#include "platform/skin/SkinScrollBar.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

class TspSkinScrollBarPrivate : public QObject {
public:
    explicit TspSkinScrollBarPrivate(TspSkinScrollBar* owner) : owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == bar && e->type() == QEvent::MouseButtonPress && owner->OnMouseDown) owner->OnMouseDown(owner);
        return false;
    }

    TspSkinScrollBar* owner;
    QPointer<QScrollBar> bar;
    TspSkinData* skinData = nullptr;
    std::string skinDataName;
    int min = 0, max = 100, pageSize = 0, position = 0;
};

TspSkinScrollBar::TspSkinScrollBar(TComponent* owner, QWidget* parent)
    : TComponent(owner), d(std::make_unique<TspSkinScrollBarPrivate>(this))
{
    d->bar = new QScrollBar(Qt::Horizontal, parent);
    d->bar->installEventFilter(d.get());
    QObject::connect(d->bar, &QScrollBar::valueChanged, d.get(), [this](int value) {
        if (value == d->position) return;
        d->position = value;
        if (OnChange) OnChange(this);
    });
    UpdateRange();
}

TspSkinScrollBar::~TspSkinScrollBar()
{
    if (d->skinData) d->skinData->RemoveSkinAware(this);
    if (d->bar) {
        d->bar->removeEventFilter(d.get());
        QObject::disconnect(d->bar, nullptr, d.get(), nullptr);
        delete d->bar.data();
    }
}

QScrollBar* TspSkinScrollBar::Widget() const { return d->bar; }

TScrollBarKind TspSkinScrollBar::Kind() const { return d->bar->orientation() == Qt::Vertical ? sbVertical : sbHorizontal; }
void TspSkinScrollBar::SetKind(TScrollBarKind kind) { d->bar->setOrientation(kind == sbVertical ? Qt::Vertical : Qt::Horizontal); }

int TspSkinScrollBar::Min() const { return d->min; }
void TspSkinScrollBar::SetMin(int min) { d->min = min; UpdateRange(); }
int TspSkinScrollBar::Max() const { return d->max; }
void TspSkinScrollBar::SetMax(int max) { d->max = max; UpdateRange(); }
int TspSkinScrollBar::PageSize() const { return d->pageSize; }
void TspSkinScrollBar::SetPageSize(int pageSize) { d->pageSize = std::max(0, pageSize); UpdateRange(); }
int TspSkinScrollBar::Position() const { return d->position; }

void TspSkinScrollBar::SetPosition(int position)
{
    const int top = std::max(d->min, d->max - d->pageSize);
    position = std::clamp(position, d->min, top);
    if (position == d->position) return;
    d->position = position;
    {
        const QSignalBlocker block(d->bar);
        d->bar->setValue(position);
    }
    if (OnChange) OnChange(this);
}

void TspSkinScrollBar::UpdateRange()
{
    const int top = std::max(d->min, d->max - d->pageSize);
    {
        const QSignalBlocker block(d->bar);
        d->bar->setRange(d->min, top);
        d->bar->setPageStep(std::max(1, d->pageSize));
    }
    SetPosition(d->position);
    d->bar->setValue(d->position);
}

int TspSkinScrollBar::SmallChange() const { return d->bar->singleStep(); }
void TspSkinScrollBar::SetSmallChange(int change) { d->bar->setSingleStep(std::max(1, change)); }
// The page step is the visible part; the large change only applies when no page size is set.
int TspSkinScrollBar::LargeChange() const { return d->pageSize > 0 ? d->pageSize : d->bar->pageStep(); }
void TspSkinScrollBar::SetLargeChange(int change)
{
    if (d->pageSize <= 0) d->bar->setPageStep(std::max(1, change));
}

bool TspSkinScrollBar::Visible() const { return !d->bar->isHidden(); }
void TspSkinScrollBar::SetVisible(bool visible) { d->bar->setVisible(visible); }
void TspSkinScrollBar::SetBounds(int left, int top, int width, int height) { d->bar->setGeometry(left, top, width, height); }
int TspSkinScrollBar::Width() const { return d->bar->width(); }
int TspSkinScrollBar::Height() const { return d->bar->height(); }

TspSkinData* TspSkinScrollBar::SkinData() const { return d->skinData; }

void TspSkinScrollBar::SetSkinData(TspSkinData* skinData)
{
    if (d->skinData == skinData) return;
    if (d->skinData) d->skinData->RemoveSkinAware(this);
    d->skinData = skinData;
    if (skinData) skinData->AddSkinAware(this);
    ChangeSkinData();
}

const std::string& TspSkinScrollBar::SkinDataName() const { return d->skinDataName; }
void TspSkinScrollBar::SetSkinDataName(const std::string& name) { d->skinDataName = name; ChangeSkinData(); }

void TspSkinScrollBar::ChangeSkinData() { d->bar->update(); }

void TspSkinScrollBar::SkinDataRemoved(TspSkinData*) { d->skinData = nullptr; }
