#include "Externals/Subprojects/YOXComponents/effects/PreviewQueue.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {
// A pass ends once it has used this much; with the slowest preview on top it stays within a
// frame at 60 frames a second.
constexpr int kPassBudgetMs = 6;
}  // namespace

PreviewQueue::PreviewQueue(QObject* context, std::function<void(int)> render) : render_(std::move(render))
{
    timer_ = new QTimer(context);
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    QObject::connect(timer_, &QTimer::timeout, context, [this] { RunPass(); });
}

PreviewQueue::~PreviewQueue() { timer_->stop(); }

void PreviewQueue::Add(int row)
{
    if (row < 0) return;
    if (std::find(rows_.begin(), rows_.end(), row) == rows_.end()) rows_.push_back(row);
    if (!timer_->isActive()) timer_->start();
}

void PreviewQueue::Clear()
{
    rows_.clear();
    timer_->stop();
}

void PreviewQueue::Flush()
{
    timer_->stop();
    while (!rows_.empty()) {
        const int row = rows_.front();
        rows_.pop_front();
        render_(row);
    }
}

void PreviewQueue::RunPass()
{
    QElapsedTimer clock;
    clock.start();
    while (!rows_.empty() && clock.elapsed() < kPassBudgetMs) {
        const int row = rows_.front();
        rows_.pop_front();
        render_(row);
    }
    if (!rows_.empty()) timer_->start();
}
