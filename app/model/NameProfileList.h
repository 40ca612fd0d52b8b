// Output-name profiles: how the output file name of a converted document is built. A profile is
// an ordered list of parts (a fixed text, the source's file name, a running number), whose
// pieces are joined as they are; separators are the parts' prefixes and suffixes.
#pragma once

#include "app/model/VectorList.h"

#include <string>

namespace NameProfiles {

enum TNameItemKind : int { nkText = 0, nkFileName = 1, nkCounter = 3 };

// The file name of a path without its folder and without the extension from its last dot.
std::string FileNamePart(const std::string& path);

class NameItem {
public:
    NameItem(const char* captionKey, const char* descriptionKey);
    virtual ~NameItem();
    NameItem(const NameItem&) = delete;
    NameItem& operator=(const NameItem&) = delete;

    // The part's piece for one document (source: its path; index: its list position).
    virtual bool MakeText(const std::string& source, int index, std::string& text) const = 0;
    virtual int GetKind() const = 0;
    // A sample piece for the example label.
    virtual std::string GetExample() const = 0;
    // The caption in the preset list (the translated one once SetCaptions stored it).
    virtual std::string GetCaption() const = 0;
    virtual void SetCaptions(const std::string& caption, const std::string& description);

    std::string Prefix;
    std::string Suffix;
    const std::string CaptionKey;
    const std::string DescriptionKey;

protected:
    std::string caption_;
};

class NameItem_Text : public NameItem {
public:
    NameItem_Text();
    bool MakeText(const std::string& source, int index, std::string& text) const override;
    int GetKind() const override { return nkText; }
    std::string GetExample() const override;
    std::string GetCaption() const override;
    void SetText(const std::u16string& text);
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
};

class NameItem_FileName : public NameItem {
public:
    NameItem_FileName();
    // The file-name piece; prefix and suffix are not applied.
    bool MakeText(const std::string& source, int index, std::string& text) const override;
    int GetKind() const override { return nkFileName; }
    std::string GetExample() const override;
    std::string GetCaption() const override;
    void SetCaptions(const std::string& caption, const std::string& description) override;

private:
    std::string description_;
};

class NameItem_Counter : public NameItem {
public:
    NameItem_Counter();
    // prefix + Format applied to Start + index + suffix.
    bool MakeText(const std::string& source, int index, std::string& text) const override;
    int GetKind() const override { return nkCounter; }
    std::string GetExample() const override;
    std::string GetCaption() const override;

    // A printf-style integer format: text with one "%d" (with optional flag '0' and width);
    // "%%" is a percent sign. Empty gives an empty piece.
    std::string Format = "%03d";
    int Start = 1;

private:
    std::string Formatted(int value) const;
};

class NameProfile {
public:
    NameProfile() = default;
    virtual ~NameProfile();
    NameProfile(const NameProfile&) = delete;
    NameProfile& operator=(const NameProfile&) = delete;

    // A new part of that kind with its defaults, appended; null for any other code.
    NameItem* AddItem(int kind);
    int GetCount() const { return items_.Count(); }
    NameItem* GetItem(int index) const { return items_.Get(index); }
    // The parts' captions joined with " + ".
    std::string GetCaption() const;
    // The output name of one document: the parts' pieces joined; without parts or with an
    // empty result, the source's file-name piece.
    virtual bool ComposeName(const std::u16string& source, int index, std::u16string& name) const;

private:
    CVectorList<NameItem> items_;
};

// Owns its profiles.
class NameProfileList : public CVectorList<NameProfile> {
public:
    NameProfileList() = default;
    ~NameProfileList() override { Clear(); }
};

// The presets: file name; text + "_" counter; counter + "_" text.
void CreateDefaultProfiles(NameProfileList& list);

}  // namespace NameProfiles
