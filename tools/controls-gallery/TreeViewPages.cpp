// The tree view with columns: a real folder hierarchy with sizes and dates, and the built-in
// look with check boxes and a grid.
#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeView.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"
#include "tools/controls-gallery/GalleryIcons.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWidget>

#include <vector>

namespace {
// Builds one gallery page with three column trees, each on a card of its own. The first is filled
// by a recursive walk through a folder on disk, the second from a table of tasks with check boxes,
// the third from a short list that is sorted and has two rows selected. Section 0 is set up in
// place and further ones are appended, so a node's own text stands in the first column and its
// SubItems fill the next ones in order. Nodes are added first; expanding, checking, sorting and
// selecting work on the finished tree.
constexpr int kFolderIcon = 0, kFileIcon = 1;

std::string SizeText(qint64 bytes)
{
    if (bytes < 1024) return std::to_string(bytes) + " B";
    // Adding half a unit before the integer division rounds to the nearest KB: 1536 bytes give
    // 2048 / 1024 = 2 KB, 1535 bytes give 1 KB.
    if (bytes < 1024 * 1024) return std::to_string((bytes + 512) / 1024) + " KB";
    // The floating-point divisor keeps one decimal: 1572864 bytes read 1.5 MB. MB is the largest
    // unit, so 5 GB reads 5120.0 MB.
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1).toStdString() + " MB";
}

// The entries of a folder under a node, folders first: at most `limit` of them, and `limit`
// below for the subfolders down to `depth` levels.
void AddFolder(TYOXExtTreeViewNodes* nodes, TYOXExtTreeViewNode* parent, const QString& path, int depth, int limit, int subLimit)
{
    // Leaving out "." and ".." keeps the recursion from entering the same folder or its parent
    // again. A folder that cannot be read gives an empty list, and its node then stays without
    // children.
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                                                           QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    int count = 0;
    for (const QFileInfo& info : entries) {
        // The count goes up before the test, so exactly `limit` entries get a node. As folders are
        // listed first, files are the first to be cut.
        if (++count > limit) break;
        TYOXExtTreeViewNode* node = nodes->AddChild(parent, info.fileName().toStdString());
        // A link to a folder is treated as a file: it gets the file icon and is not entered, so a
        // link that points back up the tree cannot start an endless walk.
        const bool folder = info.isDir() && !info.isSymLink();
        node->SetImageIndex(folder ? kFolderIcon : kFileIcon);
        node->SetSelectedIndex(node->ImageIndex());
        // SubItems go in column order, size and then date. A folder adds an empty size to keep its
        // date in the third column.
        node->SubItems().Add(folder ? std::string() : SizeText(info.size()));
        node->SubItems().Add(info.lastModified().toString("yyyy-MM-dd hh:mm").toStdString());
        // With the page's values (depth 2, limit 200, subLimit 5) up to 200 entries stand at the
        // top, each folder there gets up to five, and depth 1 ends the descent.
        if (folder && depth > 1) AddFolder(nodes, node, info.filePath(), depth - 1, subLimit, subLimit);
    }
}

TYOXExtTreeView* MakeTree(GalleryPageContext& context, QWidget* card, int width, int height)
{
    auto* tree = new TYOXExtTreeView(context.owner, card);
    tree->SetBounds(0, 0, width, height);
    return tree;
}

void BuildTreeView(GalleryPageContext& context)
{
    auto* icons = new TCustomImageList(context.owner);
    icons->SetSize(16, 16);
    // The order of these two calls has to match kFolderIcon (0) and kFileIcon (1).
    icons->Add(GalleryIcon(GallerySymbol::Folder, 16, QColor(222, 170, 60)));
    icons->Add(GalleryIcon(GallerySymbol::Document, 16, QColor(80, 130, 200)));

    // A folder every build machine has: the toolkit's headers, else the home folder.
    QString root = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    if (!QDir(root).exists()) root = QDir::homePath();
    QWidget* card = GalleryCard(context.page, "A real folder, " + root.toStdString() + " (five entries of each subfolder)", 660,
                                300, true);
    TYOXExtTreeView* tree = MakeTree(context, card, 660, 300);
    tree->SetSkinData(context.skin);
    tree->SetImages(icons);
    tree->SetSectionText(0, "Name");
    tree->SetSectionWidth(0, 380);
    tree->AddSection("Size");
    tree->SetSectionWidth(1, 90);
    tree->SetSectionTextAlign(1, taRightJustify);
    tree->AddSection("Modified");
    tree->SetSectionWidth(2, 170);
    tree->Items()->BeginUpdate();
    AddFolder(tree->Items(), nullptr, root, 2, 200, 5);
    tree->Items()->EndUpdate();
    // Open the first two folders that hold entries, and select an entry of the second.
    int opened = 0;
    for (TYOXExtTreeViewNode* n = tree->Items()->GetFirstNode(); n && opened < 2; n = n->GetNextSibling()) {
        // Nodes with fewer than three children are passed over, files among them, so the child at
        // index 1 asked for below exists.
        if (n->GetCount() < 3) continue;
        n->SetExpanded(true);
        if (++opened == 2) n->GetChildItem(1)->SetSelected(true);
    }

    QWidget* plain = GalleryCard(context.page, "Built-in look, editable: F2 or a slow second click renames", 320, 180);
    TYOXExtTreeView* checks = MakeTree(context, plain, 320, 180);
    checks->SetReadOnly(false);
    checks->SetShowStateImages(true);
    checks->SetShowGrid(true);
    checks->SetSectionText(0, "Task");
    checks->SetSectionWidth(0, 220);
    checks->AddSection("Owner");
    checks->SetSectionWidth(1, 100);
    // The fields are text, owner and done mark. An empty owner makes the row a group heading, and
    // the rows after it belong to that group until the next heading.
    const char* tasks[][3] = {{"Release 2.4", "", ""},      {"Installer", "Ines", "y"}, {"Translations", "Omar", ""},
                              {"Documentation", "", ""},    {"Manual", "Lea", "y"},     {"Release notes", "Lea", "y"}};
    TYOXExtTreeViewNode* group = nullptr;
    // With this table "Release 2.4" has one of its two tasks done and "Documentation" has both.
    std::vector<TYOXExtTreeViewNode*> done;
    for (const auto& t : tasks) {
        // The first row has to be a heading, as `group` is null until one has been added.
        TYOXExtTreeViewNode* node = t[1][0] ? checks->Items()->AddChild(group, t[0]) : checks->Items()->Add(nullptr, t[0]);
        if (!t[1][0]) group = node;
        node->SubItems().Add(t[1]);
        if (t[2][0]) done.push_back(node);
    }
    // Checked once all are there: a half-done group shows grayed.
    for (TYOXExtTreeViewNode* node : done) node->SetChecked(ckChecked);
    checks->FullExpand();

    QWidget* multi = GalleryCard(context.page, "Multiple selection, sorted descending", 320, 180);
    TYOXExtTreeView* list = MakeTree(context, multi, 320, 180);
    list->SetSkinData(context.skin);
    list->SetMultiSelect(true);
    list->SetSectionText(0, "Format");
    list->SetSectionWidth(0, 170);
    list->AddSection("Pages");
    list->SetSectionWidth(1, 130);
    list->SetSectionTextAlign(1, taCenter);
    const char* formats[][2] = {{"DOCX", "12"}, {"PDF", "40"}, {"ePub", "7"}, {"RTF", "3"}, {"ODT", "25"}, {"HTML", "9"}};
    for (const auto& f : formats) list->Items()->Add(nullptr, f[0])->SubItems().Add(f[1]);
    list->Sort(false);
    // Indexes 1 and 4 count in the sorted order, since the sort comes first, and not in the order
    // of the table.
    list->Items()->GetItem(1)->SetSelected(true);
    list->Items()->GetItem(4)->SetSelected(true);
}
}  // namespace

void AddTreeViewPages(Gallery& gallery)
{
    gallery.Add({"tree-view", "Tree view with columns",
                 "A skinned tree with resizable columns, check boxes, icons, in-place editing and drag.", BuildTreeView});
}
