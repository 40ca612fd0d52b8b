/*
 * Builds the panel for extracting images and turns its settings into the XML job for the
 * converter. A CComboBoxCustom manages the folder combo: choosing its browse item calls
 * BrowseFolder, which adds the picked folder and selects it, and GetDestinationFolder reads the
 * selection back. BuildExtractImagesXml combines that folder with the check box and the document
 * list. A change of language refreshes the captions and the two texts kept as members.
 */
#include "app/frames/FrameExtractImages.h"

#include "app/frames/ComboBoxCustom.h"
#include "app/model/DocumentList.h"
#include "app/ui/DialogLook.h"
#include "app/ui/FrameLook.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/vcl/SysUtils.h"
#include "platform/xml/XmlEscape.h"
#include "platform/shell/ShellTypes.h"
#include "utils/QELUtilsFiles.h"
#include "utils/ShellUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Counts the browse item too, so browsing leaves at most seven folders; it is also the number of
// rows the open list shows.
constexpr int kMaxFolders = 8;

}  // namespace

TFrameExtract::TFrameExtract(TComponent* owner, QWidget* parent) : TFrame(owner, parent), siLang_(new TsiLang(this))
{
    SetName("FrameExtractImages");
    DialogLook::AttachLanguage(siLang_);
    QWidget* w = Widget();
    auto* column = FrameLook::Padded(new QVBoxLayout(w));
    chExtractMakeFolder = new QCheckBox(QStringLiteral("Make picture folders for each document"), w);
    LabelDestFolder = new QLabel(QStringLiteral("Destination folder"), w);
    FrameLook::SetBold(LabelDestFolder);
    cmbExtractDestFolder = new QComboBox(w);
    cmbExtractDestFolder->setMaxVisibleItems(kMaxFolders);
    cmbExtractDestFolder->setMinimumContentsLength(20);
    cmbExtractDestFolder->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnExtract = new QPushButton(QStringLiteral("Extract Images"), w);
    btnExtract->setMinimumHeight(28);
    column->addWidget(chExtractMakeFolder);
    column->addSpacing(4);
    column->addWidget(LabelDestFolder);
    column->addWidget(cmbExtractDestFolder);
    column->addSpacing(4);
    column->addWidget(btnExtract);
    column->addStretch(1);

    folders_ = new CComboBoxCustom(this);
    folders_->Attach(cmbExtractDestFolder, true, browseText_);
    const int specialFolders[] = {CSIDL_PERSONAL, CSIDL_MYPICTURES};
    folders_->AddSpecialFolders(specialFolders, 2);
    folders_->OnBrowse = [this](CComboBoxCustom* sender, int lastIndex, bool& handled) {
        BrowseFolder(sender, lastIndex, handled);
    };
    // Item 0 is the browse item, so a count above 1 means at least one special folder was found.
    // Otherwise the browse item stays selected and the destination is empty.
    if (cmbExtractDestFolder->count() > 1) folders_->Select(1);
    FrameLook::Name({{chExtractMakeFolder, "chExtractMakeFolder"}, {LabelDestFolder, "LabelDestFolder"},
                     {btnExtract, "btnExtract"}});
    siLang_->OnChangeLanguage = [this](TComponent*) { siLang_ChangeLanguage(); };
    // Must follow the creation of folders_, which it uses to rename the browse item from its
    // default text.
    siLang_ChangeLanguage();
    FrameLook::ApplySkinPalette(Widget());
}

// The handler captures the frame and folders_ is not deleted here, so the handler is dropped
// before the frame's members go.
TFrameExtract::~TFrameExtract() { folders_->OnBrowse = nullptr; }

std::string TFrameExtract::GetDestinationFolder() const { return folders_->GetPath(kSelectedItem); }

void TFrameExtract::BrowseFolder(CComboBoxCustom*, int lastIndex, bool& handled)
{
    std::string folder = folders_->GetPath(lastIndex);
    // With no earlier folder, lastIndex is -1 and the path is empty, so the dialog starts at the
    // root.
    if (folder.empty()) folder = "/";
    const QELSelDirParams options{sdpExcludeCDROM, sdpExcludeRAMDisk, sdpExcludeRemote, sdpExcludeLink,
                                  sdpExcludeReadOnly};
    // Returning with handled still false makes the combo go back to the previous folder; the same
    // goes for a folder that cannot be added.
    if (!QELUTILS::SelectDirectory(selectDirectoryCaption_, folder, options, 0)) return;
    const int index = folders_->AddPath(folder, true, true);
    if (index == -1) return;
    folders_->Select(index);
    // A browse adds one item at most, so removing one is enough: a ninth item brings the count
    // back to eight. The new folder sits at 1, so the bottom one goes and the selection stays.
    if (cmbExtractDestFolder->count() > kMaxFolders) cmbExtractDestFolder->removeItem(cmbExtractDestFolder->count() - 1);
    handled = true;
}

std::u16string TFrameExtract::BuildExtractImagesXml(const CDocumentList& documents) const
{
    std::string folder = GetDestinationFolder();
    // An empty folder also means that the browse item is selected.
    if (documents.Count() == 0 || folder.empty()) return {};
    folder = IncludeTrailingPathDelimiter(folder);
    const bool pictureFolders = chExtractMakeFolder->isChecked();
    std::string body;
    for (int32_t i = 0; i < documents.Count(); ++i) {
        const TDocumentInfo* doc = documents.Get(i);
        if (doc->ImageCount.load() == 0) continue;
        // A picture folder is named after the document without its extension.
        const std::string destination =
            folder + (pictureFolders ? ChangeFileExt(ExtractFileName(doc->FileName), "") + "/" : "");
        // File names come back byte for byte, line breaks and tabs included.
        body += "<Document><Source filename=\"" + vpxml::EscapeAttribute(doc->FileName) + "\" id=\"" + std::to_string(doc->Id) +
                "\" filetype=\"" + std::to_string(doc->Format()) + "\"/><Destinations><Destination filename=\"" +
                vpxml::EscapeAttribute(destination) + "\" filetype=\"2049\"/></Destinations></Document>";
    }
    // Reached with nothing when no document had images, in which case no folder is created either.
    if (body.empty()) return {};
    // Made only for a job that will write into it.
    if (!QELUTILS::DirectoryExists(folder)) ForceDirectories(folder);
    // fromStdString reads the bytes as UTF-8, so paths must be UTF-8 to come through unchanged.
    return QString::fromStdString("<Vellumport>" + body + "</Vellumport>").toStdU16String();
}

void TFrameExtract::siLang_ChangeLanguage()
{
    FrameLook::TranslateCaptions(siLang_, Widget());
    // The dialog's caption and the browse text are kept as members, since each is handed over as a
    // string later; a missing translation falls back to the English text.
    selectDirectoryCaption_ = siLang_->GetTextOrDefault("sSelectDirectory", "Select Directory");
    browseText_ = siLang_->GetTextOrDefault("sBrowse", "Browse...");
    folders_->RenameBrowseItem(browseText_);
}
