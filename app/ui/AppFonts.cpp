/*
 * Asks Qt's font database for the design family first and turns to the substitute table only when
 * that is missing. A name without an entry, or with no substitute installed, ends at the desktop's
 * general font.
 */
#include "app/ui/AppFonts.h"

#include <QFontDatabase>

#include <map>
#include <vector>

namespace {

// Metric-compatible or same-style families, best first.
const std::map<std::string, std::vector<std::string>>& Substitutes()
{
    // Keys match exactly, case included, so "arial" finds no entry. The order within a list
    // decides which family wins.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans"}},
        {"Tahoma", {"DejaVu Sans", "Liberation Sans", "Noto Sans"}},
        {"MS UI Gothic",
         {"Noto Sans CJK JP", "IPAGothic", "VL Gothic", "Droid Sans Fallback", "Liberation Sans", "DejaVu Sans"}},
    };
    return table;
}

}  // namespace

std::string InstalledFontFamily(const std::string& designFamily)
{
    if (QFontDatabase::hasFamily(QString::fromStdString(designFamily)))
        return designFamily;
    const auto found = Substitutes().find(designFamily);
    if (found != Substitutes().end()) {
        for (const std::string& family : found->second)
            if (QFontDatabase::hasFamily(QString::fromStdString(family)))
                return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}
