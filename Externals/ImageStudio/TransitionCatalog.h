// The transitions the compose component offers, by category, and how each one is drawn: a
// picture on its way from the first input to the second.
#pragma once

#include <QImage>

#include <string>
#include <vector>

struct TransitionInfo {
    int id;
    std::string name;
};

struct TransitionCategory {
    std::string name;
    std::vector<TransitionInfo> effects;
};

class TransitionCatalog {
public:
    static const std::vector<TransitionCategory>& Categories();
    // Category -1 counts and indexes across all categories in order.
    static int Count(int category);
    static const TransitionInfo* At(int category, int index);
    // The picture at progress p (0: all `from`, 1: all `to`); false for an unknown identifier.
    static bool Render(int id, int tilesWidth, int tilesHeight, const QImage& from, const QImage& to, double p,
                       QImage& out);
};
