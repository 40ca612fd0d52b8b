// TFormMessageDlg: the program's one message box. A skinned modal dialog with an icon for the
// message kind, a read-only message whose web and mail addresses can be clicked, a centred row
// of buttons chosen by a bit mask, optionally a "don't show again" check box, extra buttons
// with free captions, a default button and a count-down that closes the dialog by itself.
//
// ShowMessageDlg and ShowMessageDlgEx create, show and free the dialog and return the result of
// the button pressed (2 for Escape and for the end of the count-down).
#pragma once

#include "platform/vcl/Form.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QTextBrowser;
class QLabel;
class TControl;
class TspSkinCheckBox;
class TsiLang;
class TspSkinButton;
class TTimer;

// Message kinds; any other value shows no icon and the application title as caption.
constexpr uint8_t mtWarning = 0;
constexpr uint8_t mtError = 1;
constexpr uint8_t mtInformation = 2;
constexpr uint8_t mtConfirmation = 3;
constexpr uint8_t mtNone = 4;

// Button bits of both functions (bits 0-10 are the class library's set, 11-16 the extended
// function's own).
constexpr uint32_t mbYes = 1u << 0;
constexpr uint32_t mbNo = 1u << 1;
constexpr uint32_t mbOK = 1u << 2;
constexpr uint32_t mbCancel = 1u << 3;
constexpr uint32_t mbAbort = 1u << 4;
constexpr uint32_t mbRetry = 1u << 5;
constexpr uint32_t mbIgnore = 1u << 6;
constexpr uint32_t mbAll = 1u << 7;
constexpr uint32_t mbNoToAll = 1u << 8;
constexpr uint32_t mbYesToAll = 1u << 9;
constexpr uint32_t mbHelp = 1u << 10;
constexpr uint32_t mbSave = 1u << 11;
constexpr uint32_t mbSaveAll = 1u << 12;
constexpr uint32_t mbSaveAs = 1u << 13;
constexpr uint32_t mbNotSave = 1u << 14;
constexpr uint32_t mbOpen = 1u << 15;
constexpr uint32_t mbOpenFolder = 1u << 16;

// Results: the class library's modal results, then the extended buttons' own.
constexpr int mrDlgOk = 1;
constexpr int mrDlgCancel = 2;
constexpr int mrDlgAbort = 3;
constexpr int mrDlgRetry = 4;
constexpr int mrDlgIgnore = 5;
constexpr int mrDlgYes = 6;
constexpr int mrDlgNo = 7;
constexpr int mrDlgAll = 8;
constexpr int mrDlgNoToAll = 9;
constexpr int mrDlgYesToAll = 10;
constexpr int mrDlgHelp = 11;
constexpr int mrDlgSave = 12;
constexpr int mrDlgSaveAll = 13;
constexpr int mrDlgSaveAs = 14;
constexpr int mrDlgNotSave = 15;
constexpr int mrDlgOpen = 16;
constexpr int mrDlgOpenFolder = 17;
// The first extra button; the next ones count on.
constexpr int mrDlgExtra = 20;

// The extended parameters; the caller owns them.
struct tagTQELMsgDlgParams {
    bool ShowCheckBox = false;
    // On return: the check box's state.
    bool CheckBoxChecked = false;
    // Empty keeps "Don't show this message again".
    std::string CheckBoxText;
    bool CountDown = false;
    int32_t CountDownSeconds = 10;
    std::vector<std::string> ExtraButtons;
    // Over all buttons in their order; out of range: the first.
    int32_t DefaultButton = 0;
};

int ShowMessageDlg(const std::string& text, uint8_t kind, uint16_t buttons);
int ShowMessageDlgEx(const std::string& text, uint8_t kind, uint32_t buttons, tagTQELMsgDlgParams* params);

class TFormMessageDlg : public TForm {
public:
    // Design sizes.
    // The least width of a button; a longer caption widens it.
    static constexpr int ButtonWidth = 80;
    static constexpr int ButtonHeight = 23;
    static constexpr int Spacing = 7;
    static constexpr double Ratio = 1.96875;
    static constexpr int MinWidth = 280, MaxWidth = 640, MinHeight = 140, MaxHeight = 480;

    explicit TFormMessageDlg(TComponent* owner);
    ~TFormMessageDlg() override;

    void SetMessage(const std::string& text);
    // 0-3 show the kind's icon; anything else none.
    void SetKind(uint8_t kind);
    uint8_t Kind() const { return kind_; }
    // The buttons of one of the two tables (ShowMessageDlg's or ShowMessageDlgEx's), in the
    // table's order, then the extra captions with results 20, 21, ...
    void SetButtons(uint32_t mask, bool extended, const std::vector<std::string>& extra = {});
    // Focuses a button by index; out of range: the first.
    void SetDefaultButton(int index);
    void SetCheckBox(const std::string& text, bool checked);
    bool CheckBoxChecked() const;
    // Starts the count-down of that many seconds (it runs once the dialog is shown).
    void SetCountDown(int seconds);
    int CountDownRemaining() const { return remaining_; }

    // What the dialog is made of, for its callers and their tests.
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TspSkinButton* Button(int index) const;
    TspSkinButton* DefaultButton() const;
    int ClientWidth() const;
    int ClientHeight() const;
    std::string MessageText() const;
    TControl* MessagePanel() const { return pnlMain; }
    QTextBrowser* MessageEdit() const { return edMsg; }
    // The icon shown, or null for kind "none".
    QLabel* KindIcon() const;
    TspSkinCheckBox* CheckBox() const { return chbCheck; }

    // Published handlers.
    void FormShow(TComponent* sender);
    void FormShortCut(TComponent* sender, WORD key, TShiftState shift, bool& handled);
    void TimerTimer(TComponent* sender);
    void pnlMainResize(TComponent* sender);
    // A button's width for its caption, all buttons' row, and the least width of the window.
    int ButtonWidthFor(TspSkinButton& button) const;
    int ButtonsWidth() const;
    int NeededWidth() const;
    void pnlBtnsResize(TComponent* sender);
    // The message asks for the height its text needs.
    void edMsgResizeRequest(int requestedHeight);
    // A link of the message was clicked: web and mail addresses are opened, nothing else.
    void LinkClicked(const std::string& target);

    // Opens a link (default: the desktop's opener); replaceable like every outside effect.
    std::function<void(const std::string& target)> LinkOpener;

private:
    void UpdateCaption();
    void ApplySkin();
    void SetClientSize(int width, int height);
    void LayoutForm();
    void RequestResize();
    void PlaceOverOwner();
    int MessageRightMargin() const;
    std::string Text(const char* key, const char* english) const;

    TControl* pnlMain = nullptr;
    TControl* pnlBtns = nullptr;
    TControl* divider = nullptr;
    QLabel* imgWarning = nullptr;
    QLabel* imgError = nullptr;
    QLabel* imgInformation = nullptr;
    QLabel* imgConfirmation = nullptr;
    QTextBrowser* edMsg = nullptr;
    TspSkinCheckBox* chbCheck = nullptr;
    TTimer* Timer = nullptr;
    TsiLang* siLang1 = nullptr;

    std::string text_;
    uint8_t kind_ = mtNone;
    int remaining_ = 0;
    std::vector<TspSkinButton*> buttons_;
    int defaultButton_ = 0;
    bool resizing_ = false;
};
