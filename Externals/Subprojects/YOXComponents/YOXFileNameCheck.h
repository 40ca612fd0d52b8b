// The rules of the file-name edit as plain functions: which characters may be typed, how a
// pasted text is cleaned, and whether a text is an acceptable name, path or folder (with the
// reason when it is not). Drive letters are judged through a drive-type provider.
#pragma once

#include <functional>
#include <string>

enum TFileNameType { fntFullName = 0, fntFileNameOnly = 1, fntDirectoryName = 2 };

// Kinds of drive a root such as "C:\" can be.
enum TDriveKind { dkUnknown = 0, dkNoRoot = 1, dkRemovable = 2, dkFixed = 3, dkRemote = 4, dkCdRom = 5, dkRamDisk = 6 };
// Tells the kind of a drive root ("C:\"). Drive letters do not exist here, so the default
// provider answers dkNoRoot for every root.
using TDriveTypeProvider = std::function<TDriveKind(const std::string& root)>;

struct TYOXFileNameMessages {
    std::string CheckDrive = "Name must contain disc or network path.";
    std::string ErrorDelimiter = "A file name cannot contain \\\\.";
    std::string ErrorDriveName = "Wrong drive name.";
    std::string ErrorNetName = "Wrong network name.";
    std::string FollowingCharacters = "A file name cannot contain any of the following characters: \\/:*?\"<>|";
    std::string ReservedWord = "Name cannot contain reserved words.";
    std::string Spacings = "Name cannot contain spacings.";
};

// Where a hint is placed: nowhere, at the left edge of the edit, or under the caret.
enum class THintPlace { None, Left, Caret };

struct TFileNameVerdict {
    bool ok = true;
    std::string hint;  // empty: no hint
    THintPlace place = THintPlace::None;
};

struct TFileNameRules {
    TFileNameType type = fntFullName;
    bool allowSelectCd = false;
    bool reservedWordHint = true;
    TYOXFileNameMessages messages;
    TDriveTypeProvider driveType;

    // Whether the character may be typed (ignoring the drive colon rule).
    bool IsValidKey(char c) const;
    // Whether typing c with the caret at caretPos into text is allowed.
    bool AcceptsTyped(const std::string& text, int caretPos, char c) const;
    // Cleans a text in place; true when it changed.
    bool CorrectingName(std::string& text) const;
    // The verdict on a text: the first problem found, in the order drive, reserved word, path.
    TFileNameVerdict CheckFileName(const std::string& text) const;

    TFileNameVerdict CheckDriveName(const std::string& text) const;
    TFileNameVerdict CheckReservedWord(const std::string& text) const;
    TFileNameVerdict CheckPath(const std::string& text) const;
};

// The device names no path part may be (compared without regard to case).
extern const char* const ReservedNames[23];
