/*
 * Adapts a COM object that offers IEnginePageSource to the PageSource the viewers draw from.
 * Queries about the document begin with a Snapshot from Current, so one call works on one document
 * even if the source opens or closes another meanwhile. The key in it ties a picture to the
 * document it was made from.
 */
#include "engine/viewers/EnginePageSource.h"

#include "engine/OfficeDocument.h"
#include "engine/plumbing/EngineInterfaces.h"

#include <map>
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
        // No document and a failed parse count as complete, since a caller waiting for more pages
        // would otherwise wait without end.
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
        // The source may have changed documents since the caller took its key; an empty image then
        // keeps the new document's page from passing as the old one's.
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
        // Shared ownership keeps the document alive through the call, even if the source lets go
        // of it.
        std::shared_ptr<OfficeDocument> document;
        uint64_t key = 0;
    };

    // The source's document now, with its key.
    Snapshot Current()
    {
        auto document = source_->Document();
        const uint64_t key = KeyOf(document);
        // Guards last_ alone; KeyOf has its own lock, already released here.
        std::lock_guard guard(lock_);
        last_ = document;
        return {document, key};
    }

    // One key per opened document for the whole process, so that every viewer showing it,
    // now or later, finds the pictures already made. A key is never given twice.
    static uint64_t KeyOf(const std::shared_ptr<OfficeDocument>& document)
    {
        static std::mutex lock;
        static std::map<const OfficeDocument*, std::pair<std::weak_ptr<OfficeDocument>, uint64_t>> keys;
        static uint64_t next = 1;
        // 0 stands for no document, which is why next starts at 1.
        if (!document) return 0;
        std::lock_guard guard(lock);
        // Must come before the lookup: a new document can lie at the address of a destroyed one
        // and would otherwise be given its key.
        std::erase_if(keys, [](const auto& entry) { return entry.second.first.expired(); });
        // An entry already there is left as it is: two documents get 1 and 2, and asking for the
        // first again gives 1 while next stays 3.
        auto [it, added] = keys.try_emplace(document.get(), document, next);
        if (added) ++next;
        return it->second.second;
    }

    ComPtr<IEnginePageSource> source_;
    std::mutex lock_;
    std::shared_ptr<OfficeDocument> last_;  // kept while shown, so that its key stays its own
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
