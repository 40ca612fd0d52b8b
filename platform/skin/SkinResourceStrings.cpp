#include "platform/skin/SkinResourceStrings.h"

#include "platform/vcl/Graphics.h"

#include <map>

class TSkinResourceStringsPrivate {
public:
    BYTE charSet = DEFAULT_CHARSET;
    std::map<std::string, std::string> texts;
};

TSkinResourceStrings::TSkinResourceStrings(TComponent* owner)
    : TComponent(owner), d(std::make_unique<TSkinResourceStringsPrivate>())
{
}
TSkinResourceStrings::~TSkinResourceStrings() = default;

BYTE TSkinResourceStrings::CharSet() const { return d->charSet; }
void TSkinResourceStrings::SetCharSet(BYTE charSet) { d->charSet = charSet; }

std::string TSkinResourceStrings::Text(const std::string& key, const std::string& englishDefault) const
{
    auto it = d->texts.find(key);
    return it == d->texts.end() ? englishDefault : it->second;
}

void TSkinResourceStrings::SetText(const std::string& key, const std::string& text) { d->texts[key] = text; }
