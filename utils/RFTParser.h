// A small RTF reader that draws the plain text of an RTF file, word-wrapped, onto a canvas.
// Formatting is tracked per group but does not change the drawing; destinations (font and
// colour tables, pictures, headers, information ...) are skipped. Text bytes are taken in the
// code page of the canvas font's charset; Unicode escapes (\uN with \ucN fallbacks) give their
// characters.
#pragma once

#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class RFTParser {
public:
    // Results of ParseFile besides the pen position.
    enum Error : int {
        ecOK = 0,
        ecStackUnderflow = 1,   // a "}" without an open group
        ecStackOverflow = 2,    // no memory for a saved state
        ecUnmatchedBrace = 3,   // groups still open at the end of the file
        ecInvalidHex = 4,       // a hexadecimal escape with a bad digit
        ecBadTable = 5,         // an internal table entry of an unknown kind
        ecAssertion = 6,        // an impossible input state
        ecEndOfFile = 7,        // the file ends inside a control word
        ecCannotOpen = 8,       // the file cannot be opened
    };

    RFTParser();
    ~RFTParser();
    RFTParser(const RFTParser&) = delete;
    RFTParser& operator=(const RFTParser&) = delete;

    // Draws the text of the file onto the canvas (not owned; null measures without drawing).
    // Returns an error code 1 to 8, or else the y of the last line (-1 when it is 0); charset
    // receives the last font charset of the file that differs from the canvas font's (0: none).
    // Every run starts from a clean state, whatever an earlier run left.
    int ParseFile(const std::string& fileName, TCanvas* canvas, BYTE& charset);

private:
    struct CharProps {
        uint8_t bold = 0, underline = 0, italic = 0;
    };
    struct ParaProps {
        int leftIndent = 0, rightIndent = 0, firstIndent = 0, justification = 0;
    };
    struct SectProps {
        int columns = 0, breakKind = 0, pageNumberX = 0, pageNumberY = 0, pageNumberFormat = 0;
    };
    struct DocProps {
        int pageWidth = 0, pageHeight = 0, marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
        int pageNumberStart = 0;
        uint8_t facingPages = 0, landscape = 0;
    };
    struct SavedState {
        CharProps chp;
        ParaProps pap;
        SectProps sep;
        DocProps dop;
        uint8_t destState = 0;
        uint8_t inputState = 0;
        int unicodeSkip = 1;
    };

    void Reset();
    int ParseRtf();
    int PushRtfState();
    int PopRtfState();
    int ParseRtfKeyword();
    int TranslateKeyword(const std::string& keyword, int param, bool hasParam);
    int ApplyPropChange(int prop, int value);
    int ParseSpecialProperty(int prop);
    int ParseSpecialKeyword(int index);
    int ParseChar(int ch);
    int PrintChar(int ch);
    void PrintUnicode(uint32_t codePoint);
    void DrawWord(bool lineFeed);
    std::string WordText();

    int GetByte();
    void UngetByte(int ch);

    TCanvas* m_canvas = nullptr;
    TCanvas m_measureOnly;  // stands in for a missing canvas
    std::FILE* m_file = nullptr;

    int FPenX = 0;
    int FPenY = 0;
    std::string FWord;         // decoded text of the word being collected (UTF-8)
    std::string m_wordBytes;   // bytes of the word not yet decoded from the code page
    int FGroupDepth = 0;
    bool FSkipDestIfUnknown = false;
    long FBinBytes = 0;
    long FLastParam = 0;
    BYTE FCharset = 0;
    uint8_t FDestState = 0;
    uint8_t FInputState = 0;
    int m_unicodeSkip = 1;     // fallback characters after a Unicode escape (\ucN)
    int m_skipPending = 0;     // fallback characters still to drop
    int m_lastSigned = 0;      // the signed parameter of the last control word
    uint32_t m_highSurrogate = 0;
    int m_hexValue = 0;
    int m_hexDigits = 0;
    CharProps m_chp;
    ParaProps m_pap;
    SectProps m_sep;
    DocProps m_dop;
    std::vector<SavedState> m_stack;
};
