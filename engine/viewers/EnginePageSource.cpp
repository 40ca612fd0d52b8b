#include "engine/viewers/EnginePageSource.h"

#include "engine/OfficeDocument.h"
#include "engine/com/EngineInterfaces.h"

#include <atomic>
#include <mutex>

namespace engine::viewers {

namespace {

class EnginePageSource final : public PageSource {
public:
    explicit EnginePageSource(ComPtr<IEnginePageSource> source) : source_(std::move(source)) {}

    uint64_t DocumentKey() override { return Current().key; }
    int PageCount() override
    {
        const Snapshot s = Current();
        return s.document && s.document->Backend() ? s.document->PagesReady() : 0;
    }
    bool Complete() override
    {
        const Snapshot s = Current();
        return !s.document || s.document->ParseComplete() || s.document->ParseFailed();
    }
    PageSize PageSizeAt(int page) override
    {
        const Snapshot s = Current();
        const auto backend = s.document ? s.document->Backend() : nullptr;
        return backend ? backend->PageSizeAt(page) : PageSize{};
    }
    QImage RenderPage(uint64_t key, int page, double scale) override
    {
        const Snapshot s = Current();
        if (s.key != key || !s.document) return {};
        const auto backend = s.document->Backend();
        if (!backend || page < 0 || page >= s.document->PagesReady()) return {};
        return backend->RenderPage(page, scale);
    }
    std::string WatermarkXml() override { return source_->WatermarkXml(); }
    int Subscribe(std::function<void()> changed) override { return source_->Subscribe(std::move(changed)); }
    void Unsubscribe(int token) override { source_->Unsubscribe(token); }

private:
    struct Snapshot {
        std::shared_ptr<OfficeDocument> document;
        uint64_t key = 0;
    };

    // The source's document now, with a key that is new whenever the document changes.
    Snapshot Current()
    {
        auto document = source_->Document();
        std::lock_guard guard(lock_);
        if (document.get() != last_.get() || (!document && key_ == 0)) {
            last_ = document;
            key_ = NextKey();
        }
        return {document, key_};
    }

    static uint64_t NextKey()
    {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1);
    }

    ComPtr<IEnginePageSource> source_;
    std::mutex lock_;
    std::shared_ptr<OfficeDocument> last_;  // kept so that its address cannot be reused meanwhile
    uint64_t key_ = 0;
};

}  // namespace

std::shared_ptr<PageSource> PageSourceFromUnknown(IUnknown* source)
{
    if (!source) return nullptr;
    ComPtr<IEnginePageSource> pages;
    if (FAILED(source->QueryInterface(__uuidof(IEnginePageSource), reinterpret_cast<void**>(pages.ReleaseAndGetAddressOf()))) ||
        !pages)
        return nullptr;
    return std::make_shared<EnginePageSource>(std::move(pages));
}

}  // namespace engine::viewers
