// Rows whose previews wait to be rendered. They are rendered in passes of the event loop, each
// pass stopping once it has used a few milliseconds, so the interface stays responsive while a
// long list fills in its pictures.
#pragma once

#include <deque>
#include <functional>

class QObject;
class QTimer;

class PreviewQueue {
public:
    // render(row) draws one row's preview; it is called on the thread of the context object.
    PreviewQueue(QObject* context, std::function<void(int row)> render);
    ~PreviewQueue();
    PreviewQueue(const PreviewQueue&) = delete;
    PreviewQueue& operator=(const PreviewQueue&) = delete;

    void Add(int row);
    void Clear();
    // Renders everything waiting now.
    void Flush();
    int Count() const { return int(rows_.size()); }

private:
    void RunPass();

    std::deque<int> rows_;
    std::function<void(int)> render_;
    QTimer* timer_;
};
