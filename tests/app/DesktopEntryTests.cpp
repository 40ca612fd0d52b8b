// The desktop entry offers the program for the documents it opens: each of its MIME types names
// files the program accepts, and each kind of file the program accepts has its type listed.
#include "app/data/AppDataModule.h"
#include "tests/app/DataModuleTestSupport.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {
std::set<std::string> EntryMimeTypes()
{
    const char* source = std::getenv("VP_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    std::ifstream in(std::string(source ? source : ".") + "/app/desktop/vellumport.desktop.in");
    std::set<std::string> types;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MimeType=", 0) != 0) continue;
        std::stringstream list(line.substr(9));
        for (std::string type; std::getline(list, type, ';');)
            if (!type.empty()) types.insert(type);
    }
    return types;
}

// Whether the program takes a file with this suffix (a real, readable file).
bool Accepted(const datamoduletest::ScratchFolder& folder, const QString& suffix)
{
    std::vector<std::string> files = {folder.Write("document." + suffix.toStdString())};
    TAppDataModule::FilterSupportedFiles(files);
    return !files.empty();
}
}  // namespace

TEST(DesktopEntry, ListsTheTypesOfEveryDocumentTheProgramOpens)
{
    const std::set<std::string> listed = EntryMimeTypes();
    ASSERT_FALSE(listed.empty());
    QMimeDatabase mime;
    datamoduletest::ScratchFolder folder;

    for (const std::string& name : listed) {
        const QMimeType type = mime.mimeTypeForName(QString::fromStdString(name));
        ASSERT_TRUE(type.isValid()) << name << " is unknown to the desktop";
        bool opens = false;
        for (const QString& suffix : type.suffixes()) opens = opens || Accepted(folder, suffix);
        EXPECT_TRUE(opens) << name << " names no file the program opens";
    }

    // Every suffix the desktop knows, offered to the program: what it accepts is listed. The
    // engine reads no spreadsheets, so the old spreadsheet name of the open dialog is left out.
    std::set<QString> suffixes;
    for (const QMimeType& type : mime.allMimeTypes())
        for (const QString& suffix : type.suffixes()) suffixes.insert(suffix.toLower());
    int accepted = 0;
    for (const QString& suffix : suffixes) {
        if (suffix == "xls" || suffix.contains('/') || !Accepted(folder, suffix)) continue;
        ++accepted;
        bool found = false;
        for (const QMimeType& type : mime.mimeTypesForFileName("document." + suffix))
            found = found || listed.contains(type.name().toStdString());
        EXPECT_TRUE(found) << "." << suffix.toStdString() << " is opened but not offered by the desktop entry";
    }
    EXPECT_GE(accepted, 20);
}
