/*
 * Turns script text into effect elements and answers questions about their timelines.
 * ParseEffectScript loads the XML and copies each child element of the root with its attributes as
 * text. Numbers are converted when asked for through Number, which the parser also uses for the
 * timeline fields. Strength and Progress then turn a frame time into a factor from the stored
 * timeline.
 */
#include "Externals/ImageStudio/EffectScript.h"

#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNamedNodeMap.h"
#include "platform/xml/DomNode.h"

#include <algorithm>
#include <cstdlib>

// The smaller of the two ramps wins where fades overlap. With begin 0, end 100, fadein 20, fadeout
// 10 and completeness 0.8, time 5 gives 0.25 * 0.8 = 0.2 and time 95 gives 0.5 * 0.8 = 0.4.
double EffectTimeline::Strength(double t) const
{
    if (t < begin || t > end) return 0.0;
    double s = 1.0;
    // A zero fade skips its ramp, which also keeps the division away from zero.
    if (fadeIn > 0) s = std::min(s, (t - begin) / fadeIn);
    if (fadeOut > 0) s = std::min(s, (end - t) / fadeOut);
    return std::clamp(s, 0.0, 1.0) * completeness;
}

double EffectTimeline::Progress(double t) const
{
    // Without a fadein the whole timeline is the span, at least 1 so that an empty timeline does
    // not divide by zero. Begin 10, end 60 and time 35 give 25 / 50 = 0.5. Past the end the result
    // stays at 1, where Strength drops to 0.
    const double span = fadeIn > 0 ? fadeIn : std::max(end - begin, 1.0);
    return std::clamp((t - begin) / span, 0.0, 1.0);
}

double EffectElement::Number(const std::string& key, double fallback) const
{
    auto it = attributes.find(key);
    if (it == attributes.end() || it->second.empty()) return fallback;
    char* endPtr = nullptr;
    const double v = std::strtod(it->second.c_str(), &endPtr);
    // strtod leaves endPtr at the start when it read no number, so "abc" gives the fallback, while
    // "12px" gives 12.
    return endPtr == it->second.c_str() ? fallback : v;
}

std::string EffectElement::Text(const std::string& key, const std::string& fallback) const
{
    auto it = attributes.find(key);
    // An attribute that is present but empty is returned as empty; only a missing one gives the
    // fallback, unlike in Number.
    return it == attributes.end() ? fallback : it->second;
}

namespace {

std::map<std::string, std::string> AttributesOf(const vpxml::DomNode& node)
{
    std::map<std::string, std::string> result;
    const vpxml::DomNamedNodeMap map = node.attributes();
    for (int i = 0; i < map.length(); ++i) {
        const vpxml::DomNode a = map.item(i);
        result[a.nodeName()] = a.nodeValue();
    }
    return result;
}

}  // namespace

std::optional<std::vector<EffectElement>> ParseEffectScript(const std::string& script)
{
    vpxml::DomDocument doc;
    if (!doc.loadXML(script)) return std::nullopt;
    const vpxml::DomNode root = doc.documentElement();
    // A root without child elements is still a script and gives an empty list, not nullopt.
    if (!root || root.nodeName() != "transforms") return std::nullopt;
    std::vector<EffectElement> elements;
    for (vpxml::DomNode n = root.firstChild(); n; n = n.nextSibling()) {
        if (n.nodeType() != vpxml::NodeType::Element) continue;
        EffectElement e;
        e.name = n.nodeName();
        e.attributes = AttributesOf(n);
        for (vpxml::DomNode c = n.firstChild(); c; c = c.nextSibling()) {
            if (c.nodeType() != vpxml::NodeType::Element || c.nodeName() != "timeline") continue;
            // A scratch element, used only to read the timeline attributes through Number. Each
            // timeline child sets all five fields, so the last one counts; an element without one
            // keeps the defaults of EffectTimeline.
            EffectElement t;
            t.attributes = AttributesOf(c);
            e.timeline.begin = t.Number("begin", 0);
            e.timeline.end = t.Number("end", 100);
            e.timeline.fadeIn = t.Number("fadein", 0);
            e.timeline.fadeOut = t.Number("fadeout", 0);
            e.timeline.completeness = t.Number("completeness", 1.0);
        }
        elements.push_back(std::move(e));
    }
    return elements;
}
