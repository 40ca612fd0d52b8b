// TFrameStartPage2: the welcome page over the preview: a graphic panel with a close icon, the
// title, three picture buttons (add files, user guides, online help), the "Don't show on start
// up" box and a description, which for some languages is a rich-text label instead.
#pragma once

#include "platform/vcl/Frame.h"

#include <functional>
#include <string>

class QWidget;
class TQELGraphicControl;
class TQELGraphicPanel;
class TspPngImageList;
class TspSkinData;
class TsiLang;
class TYOXRichEdit;

class TFrameStartPage2 : public TFrame {
public:
    // Item indexes of the graphic panel.
    enum Item { itClose, itWelcome, itAddFiles, itUserGuides, itOnlineHelp, itShowAgain, itDescription, itCount };
    static constexpr int kWidth = 610;
    static constexpr int kHeight = 390;
    // The first language index whose description is an item of the panel.
    static constexpr int kPanelDescriptionLanguage = 7;

    TFrameStartPage2(TComponent* owner, QWidget* parent);
    ~TFrameStartPage2() override;

    void InitStartPage();
    // True while "Don't show on start up" is not ticked.
    bool GetShowAtStartup() const;
    void SetShowAtStartup(bool show);

    void GraphicPanel_Click(TComponent* sender, TQELGraphicControl* control);
    void siLang_ChangeLanguage();
    void SetSkinData(TspSkinData* skinData);

    TQELGraphicPanel* GraphicPanel = nullptr;
    QWidget* PanelRichEdit = nullptr;
    TYOXRichEdit* RichEdit = nullptr;
    TspPngImageList* ilCheckBox = nullptr;
    TsiLang* siLang = nullptr;

    // The owner's commands: the close icon (none set in this program), adding files, opening a
    // web page by its setting name ("UserGuidesUrl", "OnlineHelpPageUrl").
    std::function<void(TFrameStartPage2*)> OnClose;
    std::function<void()> OnAddFiles;
    std::function<void(const std::string& settingName)> OnOpenUrl;

    TQELGraphicControl* ItemAt(int index) const;
    // Sets a picture button's caption; a two-line caption makes the button taller.
    void SetButtonCaption(int index, const std::string& caption);
    // Gives the description as many lines as its text needs.
    void FitDescription();
};
