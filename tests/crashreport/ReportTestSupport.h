// A report folder as the fault handler leaves it, and recording stand-ins for the report's
// outside effects.
#pragma once

#include "crashreport/ReportSender.h"
#include "platform/crash/Base64.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace reporttest {

namespace fs = std::filesystem;

class ReportFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_ = std::string(std::getenv("TMPDIR")) + "/";
        folder_ = temp_ + "BugReport-test/";
        fs::create_directory(folder_);
        ::chmod(folder_.c_str(), 0700);
    }
    void TearDown() override
    {
        for (const auto& entry : fs::directory_iterator(temp_)) fs::remove_all(entry.path());
    }
    std::string Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A parameters file of the given elements inside <params>; its Base64 argument.
    std::string WriteParams(const std::string& inner, const std::string& folder = {})
    {
        const std::string path = (folder.empty() ? folder_ : folder) + "ReportParams.xml";
        Write(path, "<params>" + inner + "</params>");
        return crash::EncodeBase64Text(path);
    }
    static std::string Value(const char* name, const std::string& text)
    {
        return std::string("<") + name + " value=\"" + crash::EncodeBase64Text(text) + "\"/>";
    }

    std::string temp_, folder_;
};

// A local time on 2024-01-31.
inline std::tm OnJanuary31st2024(int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = 124;
    t.tm_mon = 0;
    t.tm_mday = 31;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Services that record the mail and the opened page, with a fixed clock.
struct RecordingServices {
    struct Mail {
        std::string recipients, subject, body;
        std::vector<std::string> files;
    };
    std::vector<Mail> mails;
    std::vector<std::string> opened;
    bool mailResult = true;

    ReportServices Services()
    {
        ReportServices s;
        s.now = [] { return OnJanuary31st2024(23, 59, 59); };
        s.sendMail = [this](const std::string& r, const std::string& s, const std::string& b,
                            const std::vector<std::string>& f) {
            mails.push_back({r, s, b, f});
            return mailResult;
        };
        s.openUrl = [this](const std::string& url) { opened.push_back(url); };
        return s;
    }
};

}  // namespace reporttest
