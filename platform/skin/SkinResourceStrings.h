// TSkinResourceStrings: the skin pack's texts for its own windows (the skinned system menu,
// edit menu, message boxes and dialogs) and the character set they are drawn in. A skin data
// object uses it once it is attached; English texts stand in for missing keys.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>

class TSkinResourceStringsPrivate;

class TSkinResourceStrings : public TComponent {
public:
    explicit TSkinResourceStrings(TComponent* owner);
    ~TSkinResourceStrings() override;

    // A font character set (the *_CHARSET values); DEFAULT_CHARSET (1) at first.
    BYTE CharSet() const;
    void SetCharSet(BYTE charSet);

    std::string Text(const std::string& key, const std::string& englishDefault) const;
    void SetText(const std::string& key, const std::string& text);

private:
    std::unique_ptr<TSkinResourceStringsPrivate> d;
};
