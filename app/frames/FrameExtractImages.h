// TFrameExtract: the "Extract Images" panel: the destination folder, whether each document
// gets a picture folder of its own, and the extraction job handed to the converter.
#pragma once

#include "platform/vcl/Frame.h"

#include <string>

class CComboBoxCustom;
class CDocumentList;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TsiLang;

class TFrameExtract : public TFrame {
public:
    TFrameExtract(TComponent* owner, QWidget* parent);
    ~TFrameExtract() override;

    std::string GetDestinationFolder() const;
    // <Vellumport>, one Document per document with images, </Vellumport>; empty when no
    // document has images or no folder is chosen. Creates the destination folder.
    std::u16string BuildExtractImagesXml(const CDocumentList& documents) const;
    // The browse item: asks for a folder and puts it at the top of the list.
    void BrowseFolder(CComboBoxCustom* sender, int lastIndex, bool& handled);
    CComboBoxCustom* FolderList() const { return folders_; }

    QCheckBox* chExtractMakeFolder = nullptr;
    QLabel* LabelDestFolder = nullptr;
    QComboBox* cmbExtractDestFolder = nullptr;
    QPushButton* btnExtract = nullptr;

private:
    void siLang_ChangeLanguage();

    TsiLang* siLang_;
    CComboBoxCustom* folders_ = nullptr;
    std::string selectDirectoryCaption_ = "Select Directory";
    std::string browseText_ = "Browse...";
};
