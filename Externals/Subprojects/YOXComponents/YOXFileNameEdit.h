// TYOXFileNameEdit: a skinned one-line edit for a file name, a full path or a folder path. It
// refuses forbidden characters as they are typed, cleans pasted text, and explains each problem
// in a skinned hint window just below the edit; hints from typing and pasting go away after
// five seconds. Its button browses for a folder or a file to save.
#pragma once

#include "Externals/Subprojects/YOXComponents/YOXFileNameCheck.h"
#include "platform/skin/SkinCustomEdit.h"

#include <functional>
#include <memory>
#include <string>

class QString;
class TYOXFileNameEditPrivate;

struct TNotifications {
    bool Beep = true;
    bool ReservedWordEnabled = true;
    bool ToolTip = true;
};

// Sender, text, accept (preset true).
using TFileNameTextEvent = std::function<void(TComponent* sender, const std::string& text, bool& accept)>;

class TYOXFileNameEdit : public TspSkinCustomEdit {
public:
    explicit TYOXFileNameEdit(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXFileNameEdit() override;

    TFileNameType FileNameType() const;
    void SetFileNameType(TFileNameType type);
    bool AllowSelectCd() const;
    void SetAllowSelectCd(bool allow);
    std::string DialogCaption;
    TNotifications Notifications;
    TYOXFileNameMessages WarningMessages;
    // Kinds of drive roots (tests and the program may supply one).
    TDriveTypeProvider DriveType;

    TFileNameTextEvent OnCut;
    TFileNameTextEvent OnPaste;
    TFileNameTextEvent OnWarning;

    // Whether the text is acceptable; shows the hint for its first problem.
    bool CheckFileName(const std::string& text);
    // The clipboard operations of the edit (also reached through keys and the context menu).
    void PasteFromClipboard();
    void CutToClipboard();

    // The hint shown now ("" when hidden).
    std::string HintText() const;
    bool HintVisible() const;
    // One tick of the hint timer (1000 ms).
    void HintTimerTick();
    bool HintTimerActive() const;

protected:
    void Change() override;
    void ButtonClick() override;
    // Beeps unless switched off.
    virtual void Notify();
    void ShowHintWindow(int x, const std::string& text, bool withTimer);
    void HideHint();

private:
    friend class TYOXFileNameEditPrivate;
    TFileNameRules Rules() const;
    void ShowVerdict(const TFileNameVerdict& verdict);
    void KeyTyped(char c, bool& swallow);
    void PasteText(const QString& text);
    void FocusEntered();
    void FocusLeft();
    std::unique_ptr<TYOXFileNameEditPrivate> e;
};
