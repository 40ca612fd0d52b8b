// The page table of the controls gallery: one page per control, each built on demand into an
// empty page widget. A control family adds its pages from a registration function of its own
// (see GalleryFamilies.h); the components a page creates belong to the page's owner and go
// with it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TComponent;
class TspSkinData;

// What a page builder gets: the widget to fill, the owner of the components it creates, and the
// default skin.
struct GalleryPageContext {
    QWidget* page;
    TComponent* owner;
    TspSkinData* skin;
};

struct GalleryPage {
    std::string id;           // file name of the page's snapshot, lower case with dashes
    std::string title;        // shown in the page list and above the page
    std::string description;  // one line under the title
    std::function<void(GalleryPageContext& context)> build;
};

class Gallery {
public:
    void Add(GalleryPage page) { pages_.push_back(std::move(page)); }
    const std::vector<GalleryPage>& Pages() const { return pages_; }

private:
    std::vector<GalleryPage> pages_;
};

// A framed card with a caption, laid out in the page's grid of two columns (a wide card takes a
// row of its own): the usual place for one example. Returns the card's content widget, sized
// width x height.
QWidget* GalleryCard(QWidget* page, const std::string& caption, int width, int height, bool wide = false);
