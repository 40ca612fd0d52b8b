// An archive with a password, read back by the unzip program: it opens with the password and
// with no other.
#include "ArchiveTestSupport.h"
#include "app/model/AppMessages.h"

#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>

using archivetest::ArchiveDialog;
using archivetest::Entry;
using datamoduletest::RecordMessages;
using datamoduletest::Shown;

namespace {
struct Unzipped {
    int exitCode;
    std::string output;
    std::string errors;
};

// Every entry of an archive printed by unzip with a password, one after the other.
Unzipped Unzip(const std::string& zip, const std::string& password)
{
    QProcess unzip;
    // Entry names are UTF-8; in another locale unzip warns about each such name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    unzip.setProcessEnvironment(environment);
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-P"), QString::fromStdString(password), QStringLiteral("-p"), QString::fromStdString(zip)});
    unzip.closeWriteChannel();
    if (!unzip.waitForFinished(60000)) return {-1, "", "unzip did not start or finish: " + unzip.errorString().toStdString()};
    return {unzip.exitCode(), unzip.readAllStandardOutput().toStdString(), unzip.readAllStandardError().toStdString()};
}
}  // namespace

TEST_F(ArchiveDialog, PasswordEncryptsEveryEntry)
{
    Open(pcArchive);
    dialog.txtPassword->setText(QStringLiteral("s3cret"));
    dialog.lvFiles->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    std::vector<Shown> shown;
    auto script = RecordMessages(shown, mrDlgExtra);  // "Create E-mail"
    dialog.btnCreate->Click();

    const std::string zip = output + "/report.zip";
    const std::vector<Entry> entries = archivetest::ReadZip(zip);
    ASSERT_EQ(entries.size(), 2u);
    for (const Entry& entry : entries) {
        EXPECT_TRUE(entry.encrypted) << entry.name;
        EXPECT_EQ(entry.content, "<unreadable>") << entry.name;
    }
    const Unzipped right = Unzip(zip, "s3cret");
    EXPECT_EQ(right.exitCode, 0) << right.errors;
    EXPECT_EQ(right.output, "report text%PDF pages");
    const Unzipped wrong = Unzip(zip, "guess");
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_EQ(wrong.output.find("report text"), std::string::npos);
    EXPECT_EQ(wrong.output.find("%PDF pages"), std::string::npos);
    // The e-mail offered after the archive carries the archive alone.
    EXPECT_EQ(mailed, std::vector<std::vector<std::string>>{{zip}});
}
