// An effect script as the transform engine reads it: the elements of one `transforms` root,
// each with its attributes and its timeline.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct EffectTimeline {
    double begin = 0;
    double end = 100;
    double fadeIn = 0;
    double fadeOut = 0;
    double completeness = 1.0;

    // How far the effect is applied at time t: 0 outside [begin, end], rising over fadein
    // after begin and falling over fadeout before end, scaled by completeness.
    double Strength(double t) const;
    // The progress of a transition at time t: 0 at begin, 1 once fadein has passed.
    double Progress(double t) const;
};

struct EffectElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    EffectTimeline timeline;

    double Number(const std::string& key, double fallback) const;
    std::string Text(const std::string& key, const std::string& fallback = "") const;
};

// The elements in document order; nullopt when the text is no script (not well-formed, or its
// root is not `transforms`).
std::optional<std::vector<EffectElement>> ParseEffectScript(const std::string& script);
