#include "engine/WebPageCopy.h"

#include "engine/HtmlLinks.h"
#include "engine/LinkedFile.h"
#include "platform/win/FileContents.h"
#include "platform/xml/HtmlPage.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace engine {
namespace fs = std::filesystem;
namespace {

// Attributes whose file a reader draws as a picture.
const std::set<std::string> kPictureAttributes = {"src", "background"};
// Attributes whose file a reader may load for anything else: only web addresses and data stay.
const std::set<std::string> kLoadedAttributes = {"lowsrc", "dynsrc", "data", "codebase", "poster", "srcset",
                                                 "longdesc", "archive", "classid"};

std::string MediaTypeOf(const std::string& format)
{
    if (format == "svg" || format == "svgz") return "image/svg+xml";
    if (format == "ico" || format == "cur") return "image/vnd.microsoft.icon";
    return "image/" + format;
}

bool Contains(std::string text, const std::string& word)
{
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return text.find(word) != std::string::npos;
}

class Copier {
public:
    Copier(const std::string& page, std::string folder, CopiedPictures pictures)
        : root_(fs::path(page).parent_path().string()), folder_(std::move(folder)), pictures_(pictures)
    {
    }

    bool Rewrite(vpxml::HtmlPage& html)
    {
        // The first base of the page counts, wherever it stands.
        html.ForEachElement([this](vpxml::HtmlElement& element) {
            if (!baseSeen_ && element.Name() == "base" && element.Attribute("href")) {
                baseSeen_ = true;
                webBase_ = KindOf(*element.Attribute("href")) == LinkKind::Web;
            }
        });
        html.ForEachElement([this](vpxml::HtmlElement& element) { Visit(element); });
        return error_.empty();
    }
    const std::string& Error() const { return error_; }

private:
    void Visit(vpxml::HtmlElement& element)
    {
        const std::string name = element.Name();
        if (name == "base") {
            // A base on the web makes the page's plain links web addresses; any other is dropped,
            // and links are read from the page's own folder.
            const std::optional<std::string> href = element.Attribute("href");
            if (!href || KindOf(*href) != LinkKind::Web) element.RemoveAttribute("href");
            return;
        }
        if (name == "link") {
            const std::optional<std::string> href = element.Attribute("href");
            if (!href || Stays(*href)) return;
            if (Contains(element.Attribute("rel").value_or(""), "stylesheet")) {
                if (std::optional<LinkedFile> sheet = OpenLinkedFile(root_, root_, *href)) {
                    std::string css;
                    if (sheet->Read(&css)) {
                        const std::string base = fs::path(sheet->RealPath()).parent_path().string();
                        const std::optional<std::string> media = element.Attribute("media");
                        element.BecomeStyle(Css(QString::fromUtf8(css.data(), static_cast<qsizetype>(css.size()))
                                                    .toStdString(),
                                                base));
                        if (media) element.SetAttribute("media", *media);
                        return;
                    }
                }
            }
            element.RemoveAttribute("href");
            return;
        }
        for (const auto& [attribute, value] : element.Attributes()) {
            if (attribute == "style") {
                element.SetAttribute(attribute, Css(value, root_));
            } else if (kPictureAttributes.count(attribute)) {
                if (Stays(value)) continue;
                if (const std::optional<std::string> picture = Picture(root_, value)) element.SetAttribute(attribute, *picture);
                else element.RemoveAttribute(attribute);
            } else if (kLoadedAttributes.count(attribute) && !Stays(value)) {
                element.RemoveAttribute(attribute);
            }
        }
        if (name == "style") element.SetText(Css(element.Text(), root_));
        if (name == "script") element.SetText(element.Text());  // so that no end tag hides in it
    }

    // A link that is left as it stands: data, the web, a place in the page.
    bool Stays(const std::string& link) const
    {
        switch (KindOf(link)) {
        case LinkKind::Data:
        case LinkKind::Web:
        case LinkKind::Place: return true;
        case LinkKind::Other: return false;
        case LinkKind::File: {
            // Under a base on the web, a path without a scheme is on the web too.
            const size_t colon = link.find(':'), slash = link.find('/');
            return webBase_ && (colon == std::string::npos || (slash != std::string::npos && slash < colon));
        }
        }
        return false;
    }

    std::string Css(const std::string& css, const std::string& base)
    {
        return ReplaceCssUrls(css, [&](std::string_view link) -> std::optional<std::string> {
            const std::string text(link);
            if (Stays(text)) return text;
            return Picture(base, text);
        });
    }

    // What the copy links instead of `link`, read from `base`; nothing for a link the rule keeps
    // out (or when the copy cannot be written: error_ says so).
    std::optional<std::string> Picture(const std::string& base, const std::string& link)
    {
        std::string format;
        std::optional<LinkedFile> file = OpenLinkedPicture(root_, base, link, &format);
        if (!file || !error_.empty()) return std::nullopt;
        if (const auto known = copied_.find(file->Identity()); known != copied_.end()) return known->second;
        std::string replacement;
        if (pictures_ == CopiedPictures::Embedded) {
            std::string bytes;
            if (!file->Read(&bytes)) return std::nullopt;
            replacement = "data:" + MediaTypeOf(format) + ";base64," +
                          QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
        } else {
            replacement = "picture-" + std::to_string(copied_.size() + 1) + "." + format;
            if (const int failure = file->CopyTo(folder_ + replacement)) {
                error_ = Reason("the picture %1 cannot be written: %2", {replacement, Because(WriteFailureReason(failure))});
                return std::nullopt;
            }
        }
        return copied_.emplace(file->Identity(), replacement).first->second;
    }

    const std::string root_;
    const std::string folder_;
    const CopiedPictures pictures_;
    bool baseSeen_ = false;
    bool webBase_ = false;
    std::map<std::pair<dev_t, ino_t>, std::string> copied_;
    std::string error_;
};

}  // namespace

ConversionStatus CopyWebPage(const std::string& page, const std::string& folder, CopiedPictures pictures,
                             std::string* copy)
{
    std::string text;
    if (!win::ReadFileContents(page, text))
        return Failure(kConversionEngineFailed, Reason("the web page cannot be read: %1", {std::strerror(errno)}));
    std::error_code failed;
    fs::remove_all(folder, failed);  // does not follow links
    fs::create_directories(folder, failed);
    if (failed)
        return Failure(kConversionWriteFailed,
                       Reason("the temporary folder cannot be written: %1", {Because(WriteFailureReason(failed.value()))}));
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    vpxml::HtmlPage html;
    // A text that holds no page at all is laid out as the empty page it is.
    if (html.Parse(text)) {
        html.RemoveComments();
        Copier copier(page, dir, pictures);
        if (!copier.Rewrite(html)) return Failure(kConversionWriteFailed, copier.Error());
        text = html.Html();
    } else {
        text.clear();
    }
    *copy = dir + fs::path(page).filename().string();
    if (!win::WriteFileContents(*copy, text.data(), text.size()))
        return Failure(kConversionWriteFailed,
                       Reason("the temporary folder cannot be written: %1", {Because(WriteFailureReason(errno))}));
    return ConversionStatus::Ok();
}

}  // namespace engine
