// One column of a stack view's table: its width, caption and placement. A column notifies the
// columns list it belongs to of every change, which passes it on to the view.
#pragma once

#include "itemview/model/JuvEventDescription.h"
#include "platform/vcl/ControlTypes.h"

#include <string>

class JuvColumns;

class JuvColumnChangeEventDesc : public JuvEventDescription {
public:
    enum JuvChangeKind { ckWidth = 0, ckVisible = 1, ckCaption = 2, ckAlignment = 3, ckMargin = 4 };
    JuvColumnChangeEventDesc(int column, JuvChangeKind kind) : ColumnIndex(column), Kind(kind) {}
    int ColumnIndex;
    JuvChangeKind Kind;
};

// A column inserted (-1, new), deleted (old, -1) or moved (old, new).
class JuvColumnsChangeEventDesc : public JuvEventDescription {
public:
    JuvColumnsChangeEventDesc(int oldIndex, int newIndex) : OldIndex(oldIndex), NewIndex(newIndex) {}
    int OldIndex;
    int NewIndex;
};

class JuvColumn {
public:
    JuvColumn() = default;
    explicit JuvColumn(std::string caption) : caption_(std::move(caption)) {}
    virtual ~JuvColumn() = default;

    virtual int GetIndex() const;
    virtual void SetOwner(JuvColumns* owner);
    // Ignored below 1; raised to the owner's minimum width.
    virtual void SetWidth(int width);
    virtual void SetCaption(const std::string& caption);
    virtual void SetAlignment(TAlignment alignment);
    virtual void SetMargin(int margin);
    virtual void SetVisible(bool visible);

    JuvColumns* GetOwner() const { return owner_; }
    int GetWidth() const { return width_; }
    const std::string& GetCaption() const { return caption_; }
    TAlignment GetAlignment() const { return alignment_; }
    int GetMargin() const { return margin_; }
    bool GetVisible() const { return visible_; }

    int Tag = 0;
    std::string Hint;

protected:
    virtual void ColumnChanged(JuvEventDescription* desc);

private:
    void Notify(JuvColumnChangeEventDesc::JuvChangeKind kind);

    JuvColumns* owner_ = nullptr;
    int width_ = 50;
    std::string caption_;
    TAlignment alignment_ = taLeftJustify;
    int margin_ = 0;
    bool visible_ = true;
};
