/*
 * Lets the user pick a naming preset, and a text where the preset has a text part, shows a sample
 * name, and gives the documents of a conversion their output names. The preset list, the
 * translated texts and the sample are rebuilt together on a language change, and the constructor
 * takes the same route for the first fill. AssignOutputNames composes one name per usable
 * document, then CheckNameConflicts compares those names with each other and with the output
 * folder and asks the user how to settle clashes. A false result means that no agreed set of names
 * came out.
 */
#include "app/frames/FrameRename.h"

#include "app/model/ConvertionParams.h"
#include "app/model/DocumentList.h"
#include "app/ui/AppFonts.h"
#include "app/ui/DialogLook.h"
#include "app/ui/FrameLook.h"
#include "app/ui/MessageDlg.h"
#include "Externals/Subprojects/YOXComponents/YOXFileNameEdit.h"
#include "platform/com/BStr.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/SysUtils.h"
#include "utils/QELUtilsStrings.h"

#include <QComboBox>
#include <QPainter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <system_error>

namespace {
// Upper bound on the numbered candidates tried for one clashing name; all entries that share the
// name draw on the same budget.
constexpr int MaxCounterTries = 1000;

// Output names compare as the user reads them: letter case does not count.
bool SameName(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Gives the first match or -1. CheckNameConflicts calls it again after each rename to reach the
// next entry that still has the old name.
int IndexOfName(const _CheckFileParams& params, const std::string& name)
{
    for (size_t i = 0; i < params.names.size(); ++i)
        if (SameName(params.names[i].name, name)) return static_cast<int>(i);
    return -1;
}

// The file exactly as named (no pattern matching; names may hold '*' and '?'); folders do not count.
bool RegularFileExists(const std::string& path)
{
    // The overload with an error code returns false instead of throwing, so a path that cannot be
    // examined counts as no file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Anything of that name: a file, a folder, a link (followed or not).
bool EntryExists(const std::string& path)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still occupies the
    // name.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// A one-line label that ends a text too long for it with an ellipsis.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Cuts the text at paint time from the current width, so a resize needs no extra work and
    // text() keeps the full string. The base class does not paint here, so the text is drawn as
    // plain text.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

QLabel* RightLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
}  // namespace

TFrameRename::TFrameRename(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), defaultText_("Converted_Document")
{
    SetName("FrameRename");
    QWidget* w = Widget();
    QFont font(QString::fromStdString(InstalledFontFamily("Tahoma")));
    font.setPointSize(8);
    w->setFont(font);

    siLang = DialogLook::MakeLanguage(this, "siLang");

    auto* grid = FrameLook::Padded(new QGridLayout(w), 8);

    spSkinStdLabel2 = RightLabel("Preset:", w);
    cmbPresetName = new QComboBox(w);
    cmbPresetName->setMaxVisibleItems(8);
    grid->addWidget(spSkinStdLabel2, 0, 0);
    grid->addWidget(cmbPresetName, 0, 1);

    lblText = RightLabel("Text:", w);
    txtRenameCaption = new TYOXFileNameEdit(this, w);
    txtRenameCaption->SetName("txtRenameCaption");
    txtRenameCaption->SetFileNameType(fntFileNameOnly);
    txtRenameCaption->SetMaxLength(100);
    txtRenameCaption->Notifications.ReservedWordEnabled = false;
    txtRenameCaption->SetSkinDataName("edit");
    txtRenameCaption->SetSkinData(DialogLook::Skin());
    txtRenameCaption->Widget()->setMinimumHeight(22);
    grid->addWidget(lblText, 1, 0);
    grid->addWidget(txtRenameCaption->Widget(), 1, 1);

    spSkinStdLabel1 = RightLabel("Output name:", w);
    LabelExample = new ElidedLabel(QStringLiteral("Example"), w);
    QFont bold = LabelExample->font();
    bold.setBold(true);
    LabelExample->setFont(bold);
    LabelExample->setMinimumWidth(50);
    // The label's own width hint is ignored, so a long sample name gets an ellipsis instead of
    // widening the frame.
    LabelExample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(spSkinStdLabel1, 2, 0);
    grid->addWidget(LabelExample, 2, 1);
    grid->setColumnStretch(1, 1);
    // Row 3 is empty and takes the spare height, which keeps the rows above it together at the
    // top.
    grid->setRowStretch(3, 1);

    FrameLook::Name({{spSkinStdLabel2, "spSkinStdLabel2"}, {lblText, "lblText"}, {spSkinStdLabel1, "spSkinStdLabel1"}});
    siLang->OnChangeLanguage = [this](TComponent*) { siLang_ChangeLanguage(); };
    txtRenameCaption->OnChange = [this](TComponent*) { RenameText_Change(); };
    QObject::connect(cmbPresetName, &QComboBox::currentIndexChanged, w, [this] { cmbPresetName_Change(); });

    // The presets must exist before the language pass, which fills the list from them. The
    // handlers are connected by now because that pass ends by selecting a preset and relies on
    // cmbPresetName_Change to set up the name box.
    CreateDefaultProfiles(presets_);
    siLang_ChangeLanguage();
}

TFrameRename::~TFrameRename() = default;

// Translates a row of the combo box into a preset, since presets without parts are not listed.
// With part counts 2, 0 and 1, row 1 is the third preset: the first uses up row 0 and the second
// is skipped. With nothing selected the row is -1, which no preset matches, so the result is null.
NameProfiles::NameProfile* TFrameRename::SelectedPreset() const
{
    const int index = cmbPresetName->currentIndex();
    // The list holds the presets that have parts, in list order.
    for (int i = 0, listed = 0; i < presets_.Count(); ++i) {
        if (presets_.Get(i)->GetCount() == 0) continue;
        if (listed++ == index) return presets_.Get(i);
    }
    return nullptr;
}

void TFrameRename::SetExample(const std::string& text)
{
    const QString full = QString::fromStdString(text);
    LabelExample->setText(full);
    // The tooltip carries the whole name, as the label may cut it.
    LabelExample->setToolTip(full);
}

// Starts with the name box emptied and disabled, and enables it again only if one of the first two
// parts is a text part. The box's tag remembers that part for RenameText_Change.
void TFrameRename::cmbPresetName_Change()
{
    using namespace NameProfiles;
    NameProfile* preset = SelectedPreset();
    if (!preset) return;
    txtRenameCaption->SetText("");
    txtRenameCaption->SetTag(0);
    txtRenameCaption->Widget()->setEnabled(false);
    lblText->setEnabled(false);

    if (preset->GetCount() > 1) {
        // Position of the text part counted from 1, with 0 for none. A counter followed by a text
        // gives 2, which is item index 1.
        int used = 0;
        if (preset->GetItem(0)->GetKind() == nkText) used = 1;
        else if (preset->GetItem(1)->GetKind() == nkText) used = 2;
        if (used > 0) {
            txtRenameCaption->Widget()->setEnabled(true);
            lblText->setEnabled(true);
            // The text part first, so that the change the field reports composes the right text.
            static_cast<NameItem_Text*>(preset->GetItem(used - 1))->SetText(vpcom::Utf8ToUtf16(defaultText_));
            // The tag goes in before the text: RenameText_Change ignores a change while the tag is
            // below 1.
            txtRenameCaption->SetTag(used);
            txtRenameCaption->SetText(defaultText_);
        }
        std::u16string name;
        SetExample(preset->ComposeName(vpcom::Utf8ToUtf16(defaultText_), 0, name) ? vpcom::Utf16ToUtf8(name)
                                                                                   : txtRenameCaption->Text());
    } else {
        // A preset with a single part shows that part's own example, and the name box stays
        // disabled even if the part is a text.
        SetExample(preset->GetItem(0)->GetExample());
    }
}

// Writes the typed text into the preset's own text part, so AssignOutputNames later composes with
// it without reading the box. If composing fails, the previous sample stays.
void TFrameRename::RenameText_Change()
{
    using namespace NameProfiles;
    const int tag = static_cast<int>(txtRenameCaption->Tag());
    NameProfile* preset = SelectedPreset();
    if (tag < 1 || !preset) return;
    // The tag may still belong to the preset selected before, so the kind of the part is checked
    // before it is written to.
    auto* text = dynamic_cast<NameItem_Text*>(preset->GetItem(tag - 1));
    if (!text) return;
    text->SetText(vpcom::Utf8ToUtf16(txtRenameCaption->Text()));
    std::u16string name;
    if (preset->ComposeName(u"", 0, name)) SetExample(vpcom::Utf16ToUtf8(name));
}

void TFrameRename::siLang_ChangeLanguage()
{
    using namespace NameProfiles;
    FrameLook::TranslateCaptions(siLang, Widget());
    // The hints the name box gives for a name it refuses.
    TYOXFileNameMessages& hints = txtRenameCaption->WarningMessages;
    // A fresh message set supplies the fallback for each hint, so a missing translation does not
    // leave the text of the previous language in place.
    TYOXFileNameMessages english;
    english.ErrorDelimiter = "A file name cannot contain \\.";
    for (auto [hint, key] : {std::pair{&TYOXFileNameMessages::CheckDrive, "CheckDrive"},
                             {&TYOXFileNameMessages::ErrorDelimiter, "ErrorDelimiter"},
                             {&TYOXFileNameMessages::ErrorDriveName, "ErrorDriveName"},
                             {&TYOXFileNameMessages::ErrorNetName, "ErrorNetName"},
                             {&TYOXFileNameMessages::FollowingCharacters, "FollowingCharacters"},
                             {&TYOXFileNameMessages::ReservedWord, "ReservedWord"},
                             {&TYOXFileNameMessages::Spacings, "Spacings"}})
        hints.*hint = siLang->GetTextOrDefault(std::string("txtRenameCaption.") + key, english.*hint);
    // Read before the list is cleared, so that the same row can be selected again afterwards.
    const int selected = cmbPresetName->currentIndex();
    {
        const QSignalBlocker quiet(cmbPresetName);
        cmbPresetName->clear();
    }
    for (int i = 0; i < presets_.Count(); ++i) {
        NameProfile* preset = presets_.Get(i);
        for (int j = 0; j < preset->GetCount(); ++j) {
            NameItem* item = preset->GetItem(j);
            const std::string description =
                item->DescriptionKey.empty() ? std::string() : siLang->GetTextOrDefault(item->DescriptionKey, "");
            // The parts get their new captions before the preset's caption is read for the list.
            item->SetCaptions(siLang->GetTextOrDefault(item->CaptionKey, ""), description);
        }
        if (preset->GetCount() > 0) {
            const QSignalBlocker quiet(cmbPresetName);
            cmbPresetName->addItem(QString::fromStdString(preset->GetCaption()));
        }
    }
    if (cmbPresetName->count() > 0) {
        const int index = selected >= 0 && selected < cmbPresetName->count() ? selected : 0;
        {
            const QSignalBlocker quiet(cmbPresetName);
            // Filling an empty combo box selects row 0 by itself. Going back to -1 quietly makes
            // the next call a real change, so cmbPresetName_Change runs even when the row is the
            // same as before.
            cmbPresetName->setCurrentIndex(-1);
        }
        cmbPresetName->setCurrentIndex(index);
    }

    warnSimilarNames_ = siLang->GetTextOrDefault(
        "warnSimilarNames", "Some documents of this conversion would get the same output name. A number will be "
                            "added to those names.");
    warnExistsNames_ = siLang->GetTextOrDefault(
        "warnExistsNames", "The file \"%1\" already exists in the output folder. Rename the new file or replace "
                           "the existing one?");
    msgBtnRename_ = siLang->GetTextOrDefault("msgBtnRename", "Rename");
    msgBtnReplace_ = siLang->GetTextOrDefault("msgBtnReplace", "Replace");
    msgCheckApplyAll_ = siLang->GetTextOrDefault("msgCheckApplyAll", "Do the same for all names");
    // The message dialog's own word for Cancel.
    TFormMessageDlg dialog(nullptr);
    dialog.SetButtons(mbCancel, true);
    msgBtnCancel_ = dialog.Button(0)->Caption();
}

// Returns false without a selected preset or when CheckNameConflicts gives up. If no document
// qualifies, there is nothing to settle and the result is true. Names are stored in the documents
// as they are composed, so after a conflict check that fails the documents hold the unsettled
// names.
bool TFrameRename::AssignOutputNames(CDocumentList& documents, const _tagConvertionParams& params)
{
    using namespace NameProfiles;
    NameProfile* preset = SelectedPreset();
    if (!preset) return false;
    std::vector<int> positions;
    if (params.Selector == pcAllDocuments) {
        for (int i = 0; i < documents.Count(); ++i) positions.push_back(i);
    } else if (documents.Get(params.Selector)) {
        positions.push_back(params.Selector);
    }

    _CheckFileParams check;
    for (int position : positions) {
        TDocumentInfo* doc = documents.Get(position);
        // Documents skipped here keep their present output name and take no part in the duplicate
        // check.
        if (!doc || doc->HasState(dsError) || !params.AcceptedInputs.Contains(doc->Format())) continue;
        const std::string fileName = ExtractFileName(doc->FileName);
        std::u16string composed;
        // The position in the whole list is passed on, not a count of accepted documents: if the
        // second of three is skipped, the others compose with 0 and 2. The source file name stands
        // in when composing fails.
        doc->Output.name = preset->ComposeName(vpcom::Utf8ToUtf16(fileName), position, composed)
                               ? vpcom::Utf16ToUtf8(composed)
                               : fileName;
        // Stored from 1 so that 0 can mean no document; the loop that copies the names back
        // subtracts 1 again.
        check.names.push_back({doc->Output.name, position + 1});
    }
    check.folder = params.OutputFolder;
    check.extension = params.OutputExtension;
    check.folders = OutputIsFolder(params.TargetFormat);
    if (!CheckNameConflicts(check)) return false;
    for (const _CheckFileParams::Entry& entry : check.names)
        if (entry.object > 0) documents.Get(entry.object - 1)->Output.name = entry.name;
    return true;
}

// Returns cfDuplicate, cfExists, both or 0. The entry at params.current is left out, otherwise
// each name would clash with itself. The extension is appended as it is, so it has to bring its
// own dot.
int TFrameRename::CheckName(const std::string& name, const _CheckFileParams& params) const
{
    int flags = 0;
    for (size_t i = 0; i < params.names.size(); ++i) {
        if (static_cast<int>(i) == params.current) continue;
        if (SameName(params.names[i].name, name)) {
            flags |= cfDuplicate;
            break;
        }
    }
    const std::string path = IncludeTrailingPathDelimiter(params.folder) + name + params.extension;
    // Where the output is a folder, anything of that name is in the way; for a file, only a
    // regular file is.
    if (params.folders ? EntryExists(path) : RegularFileExists(path)) flags |= cfExists;
    return flags;
}

// Settles clashes in list order, changing params.names in place. False means that the user
// cancelled or the numbers ran out, and names changed up to then remain changed in params.
bool TFrameRename::CheckNameConflicts(_CheckFileParams& params)
{
    using namespace NameProfiles;
    // Answers given so far, and whether they hold for the remaining names. RenameExisting and
    // ReplaceExisting exclude each other, so the latest answer clears the opposite one.
    enum : int { RenameDuplicates = 1, RenameExisting = 2, ReplaceExisting = 4, QuietDuplicates = 8, QuietExisting = 16 };
    if (params.names.empty()) return true;

    // Makes a name unique: the name, "_" and a running number of at least three digits.
    NameProfile unique;
    auto* text = static_cast<NameItem_Text*>(unique.AddItem(nkText));
    unique.AddItem(nkCounter)->Prefix = "_";

    int state = 0;
    for (size_t i = 0; i < params.names.size(); ++i) {
        const std::string name = params.names[i].name;
        // Set on each pass because the renaming loop below moves it.
        params.current = static_cast<int>(i);
        const int flags = CheckName(name, params);
        bool cancelled = false;
        // A name that is both a duplicate and an existing file raises only this question, since
        // renaming resolves both.
        if (flags & cfDuplicate) {
            if (!(state & QuietDuplicates)) {
                tagTQELMsgDlgParams ask;
                ask.ShowCheckBox = true;
                ask.CheckBoxText = msgCheckApplyAll_;
                if (ShowMessageDlgEx(warnSimilarNames_, mtInformation, mbOK, &ask) == mrDlgOk) {
                    state |= RenameDuplicates;
                    if (ask.CheckBoxChecked) state |= QuietDuplicates;
                } else {
                    cancelled = true;
                }
            }
        } else if ((flags & cfExists) && !(state & QuietExisting)) {
            tagTQELMsgDlgParams ask;
            ask.ShowCheckBox = true;
            ask.CheckBoxText = msgCheckApplyAll_;
            ask.ExtraButtons = {msgBtnRename_, msgBtnReplace_, msgBtnCancel_};
            const int answer = ShowMessageDlgEx(QELUTILS::FormatString(warnExistsNames_, name + params.extension),
                                                mtInformation, 0, &ask);
            // The results follow the order of ExtraButtons: the first is Rename and the next is
            // Replace. Cancel and any other way out end the whole run.
            if (answer == mrDlgExtra) {
                state = (state | RenameExisting) & ~ReplaceExisting;
            } else if (answer == mrDlgExtra + 1) {
                state = (state | ReplaceExisting) & ~RenameExisting;
            } else {
                cancelled = true;
            }
            if (!cancelled && ask.CheckBoxChecked) state |= QuietExisting;
        }
        if (cancelled) return false;

        // Replacing applies to existing files only: two documents of the job never share a name.
        if (flags == 0 || (flags == cfExists && (state & ReplaceExisting))) continue;
        if (!(((flags & cfDuplicate) && (state & RenameDuplicates)) || ((flags & cfExists) && (state & RenameExisting))))
            continue;

        text->SetText(vpcom::Utf8ToUtf16(name));
        int position = IndexOfName(params, name);
        // Renames every entry with this name, the first one included. j is not reset between
        // entries, so no candidate is tried twice: with three equal names and the candidate for j
        // = 1 taken, they get those for 0, 2 and 3. Entries that differ only in letter case all
        // take the spelling of the current one.
        for (int j = 0; position >= 0;) {
            std::u16string composed;
            unique.ComposeName(vpcom::Utf8ToUtf16(name), j, composed);
            const std::string candidate = vpcom::Utf16ToUtf8(composed);
            params.current = position;
            // A candidate must be free both in the list and in the output folder, so renamed
            // entries further down raise no new question when their turn comes.
            if (CheckName(candidate, params) == 0) {
                params.names[position].name = candidate;
                position = IndexOfName(params, name);
            }
            // Gives up only if an entry is still waiting after the last try; a name placed on that
            // very try counts as success.
            if (++j >= MaxCounterTries && position >= 0) return false;
        }
    }
    return true;
}
