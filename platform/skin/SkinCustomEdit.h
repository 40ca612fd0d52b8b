// TspSkinCustomEdit: a skinned one-line edit. ButtonMode adds a button at its right edge whose
// click reaches OnButtonClick; Change runs (and raises OnChange) after every change of the text.
#pragma once

#include "platform/skin/SkinData.h"

#include <memory>
#include <string>

class QLineEdit;
class QWidget;
class TspDataSkinControl;
class TspSkinCustomEditPrivate;

class TspSkinCustomEdit : public TComponent, public TspSkinAware {
public:
    explicit TspSkinCustomEdit(TComponent* owner, QWidget* parent = nullptr);
    ~TspSkinCustomEdit() override;

    QWidget* Widget() const;
    QLineEdit* LineEdit() const;

    std::string Text() const;
    void SetText(const std::string& text);
    // Characters (not bytes); 0 for no limit.
    int MaxLength() const;
    void SetMaxLength(int length);
    bool ButtonMode() const;
    void SetButtonMode(bool on);
    bool UseSkinFont() const;
    void SetUseSkinFont(bool use);

    TspSkinData* SkinData() const;
    virtual void SetSkinData(TspSkinData* skinData);
    const std::string& SkinDataName() const;
    void SetSkinDataName(const std::string& name);
    TspDataSkinControl* SkinObject() const;
    void ChangeSkinData() override;
    void BeginChangeSkinData() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnButtonClick;

    // Clicks the button as the user would (tests, keyboard shortcuts).
    void ClickButton();

protected:
    virtual void Change();
    // The button's release, after the base's own handling.
    virtual void ButtonClick();
    void SkinDataRemoved(TspSkinData* skinData) override;

private:
    std::unique_ptr<TspSkinCustomEditPrivate> d;
};
