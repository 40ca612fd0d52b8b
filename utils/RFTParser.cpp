/*
 * Reads an RTF file byte by byte and draws its text word by word, while formatting is merely
 * tracked. ParseRtf sends braces to the group stack, backslashes through ParseRtfKeyword and
 * TranslateKeyword to the keyword table, and other bytes to ParseChar. ParseChar drops skipped
 * destinations and escape fallbacks and hands the rest to PrintChar, which collects a word until a
 * blank or line feed makes DrawWord place it at the pen. Undecoded bytes wait in m_wordBytes and
 * finished characters in FWord; WordText joins them in order. Errors travel up as nonzero codes to
 * ParseFile, which resets the state before each run.
 */
#include "utils/RFTParser.h"

#include "platform/com/BStr.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>
#include <new>

namespace {

// The kind decides what the index of a keyword means: a character code for kwdChar, a Prop for
// kwdProp, a Special for kwdSpec. For kwdDest it is not used.
enum Kind : uint8_t { kwdChar, kwdDest, kwdProp, kwdSpec };

// The values index RtfPropertyTable, so a new property needs its row at the same position there.
// ipropMax is the number of rows, not a property.
enum Prop : uint8_t {
    ipropBold, ipropItalic, ipropUnderline, ipropLeftInd, ipropRightInd, ipropFirstInd, ipropCols, ipropPgnX,
    ipropPgnY, ipropXaPage, ipropYaPage, ipropXaLeft, ipropXaRight, ipropYaTop, ipropYaBottom, ipropPgnStart,
    ipropSbk, ipropPgnFormat, ipropFacingp, ipropLandscape, ipropJust, ipropPard, ipropPlain, ipropSectd, ipropMax
};

enum Special : uint8_t { ipfnBin, ipfnHex, ipfnSkipDest, ipfnUnicode, ipfnUnicodeSkip };

enum Group : uint8_t { propChp, propPap, propSep, propDop };
// actnByte cuts the value to 8 bits, actnWord keeps it whole, and actnSpec ignores it and resets a
// group of properties in ParseSpecialProperty.
enum Action : uint8_t { actnByte, actnWord, actnSpec };

// With useDefault set, defaultValue wins even over a number in the file: "\qc5" still gives 2.
// Without it the default serves only when no number is given, so "\b" gives 1 and "\b0" gives 0.
struct Keyword {
    const char* name;
    int defaultValue;
    bool useDefault;
    Kind kind;
    int index;
};

// Looked up in this order, by exact, case-sensitive comparison.
constexpr Keyword RtfKeywordTable[] = {
    {"b", 1, false, kwdProp, ipropBold},
    // "\u" is the Unicode escape and "\ul" the underline of the format.
    {"u", 0, false, kwdSpec, ipfnUnicode},
    {"uc", 1, false, kwdSpec, ipfnUnicodeSkip},
    {"ul", 1, false, kwdProp, ipropUnderline},
    {"i", 1, false, kwdProp, ipropItalic},
    {"li", 0, false, kwdProp, ipropLeftInd},
    {"ri", 0, false, kwdProp, ipropRightInd},
    {"fi", 0, false, kwdProp, ipropFirstInd},
    {"cols", 1, false, kwdProp, ipropCols},
    {"sbknone", 0, true, kwdProp, ipropSbk},
    {"sbkcol", 1, true, kwdProp, ipropSbk},
    {"sbkeven", 2, true, kwdProp, ipropSbk},
    {"sbkodd", 3, true, kwdProp, ipropSbk},
    {"sbkpage", 4, true, kwdProp, ipropSbk},
    {"pgnx", 0, false, kwdProp, ipropPgnX},
    {"pgny", 0, false, kwdProp, ipropPgnY},
    {"pgndec", 0, true, kwdProp, ipropPgnFormat},
    {"pgnucrm", 1, true, kwdProp, ipropPgnFormat},
    {"pgnlcrm", 2, true, kwdProp, ipropPgnFormat},
    {"pgnucltr", 3, true, kwdProp, ipropPgnFormat},
    {"pgnlcltr", 4, true, kwdProp, ipropPgnFormat},
    {"qc", 2, true, kwdProp, ipropJust},
    {"ql", 0, true, kwdProp, ipropJust},
    {"qr", 1, true, kwdProp, ipropJust},
    {"qj", 3, true, kwdProp, ipropJust},
    {"paperw", 12240, false, kwdProp, ipropXaPage},
    {"paperh", 15480, false, kwdProp, ipropYaPage},
    {"margl", 1800, false, kwdProp, ipropXaLeft},
    {"margr", 1800, false, kwdProp, ipropXaRight},
    {"margt", 1440, false, kwdProp, ipropYaTop},
    {"margb", 1440, false, kwdProp, ipropYaBottom},
    {"pgnstart", 1, true, kwdProp, ipropPgnStart},
    {"facingp", 1, true, kwdProp, ipropFacingp},
    {"landscape", 1, true, kwdProp, ipropLandscape},
    {"par", 0, false, kwdChar, 10},
    {"\n", 0, false, kwdChar, 10},
    {"\r", 0, false, kwdChar, 10},
    {"tab", 0, false, kwdChar, 9},
    {"ldblquote", 0, false, kwdChar, '"'},
    {"rdblquote", 0, false, kwdChar, '"'},
    {"bin", 0, false, kwdSpec, ipfnBin},
    {"*", 0, false, kwdSpec, ipfnSkipDest},
    {"'", 0, false, kwdSpec, ipfnHex},
    {"author", 0, false, kwdDest, 0},
    {"buptim", 0, false, kwdDest, 0},
    {"colortbl", 0, false, kwdDest, 0},
    {"comment", 0, false, kwdDest, 0},
    {"creatim", 0, false, kwdDest, 0},
    {"doccomm", 0, false, kwdDest, 0},
    {"fonttbl", 0, false, kwdDest, 0},
    {"footer", 0, false, kwdDest, 0},
    {"footerf", 0, false, kwdDest, 0},
    {"footerl", 0, false, kwdDest, 0},
    {"footerr", 0, false, kwdDest, 0},
    {"footnote", 0, false, kwdDest, 0},
    {"ftncn", 0, false, kwdDest, 0},
    {"ftnsep", 0, false, kwdDest, 0},
    {"ftnsepc", 0, false, kwdDest, 0},
    {"header", 0, false, kwdDest, 0},
    {"headerf", 0, false, kwdDest, 0},
    {"headerl", 0, false, kwdDest, 0},
    {"headerr", 0, false, kwdDest, 0},
    {"info", 0, false, kwdDest, 0},
    {"keywords", 0, false, kwdDest, 0},
    {"operator", 0, false, kwdDest, 0},
    {"pict", 0, false, kwdDest, 0},
    {"printim", 0, false, kwdDest, 0},
    {"private1", 0, false, kwdDest, 0},
    {"revtim", 0, false, kwdDest, 0},
    {"rxe", 0, false, kwdDest, 0},
    {"stylesheet", 0, false, kwdDest, 0},
    {"subject", 0, false, kwdDest, 0},
    {"tc", 0, false, kwdDest, 0},
    {"title", 0, false, kwdDest, 0},
    {"txe", 0, false, kwdDest, 0},
    {"xe", 0, false, kwdDest, 0},
    {"{", 0, false, kwdChar, '{'},
    {"}", 0, false, kwdChar, '}'},
    {"\\", 0, false, kwdChar, '\\'},
};

struct PropRow {
    Action action;
    Group group;
};

// Indexed by Prop.
constexpr PropRow RtfPropertyTable[ipropMax] = {
    {actnByte, propChp}, {actnByte, propChp}, {actnByte, propChp}, {actnWord, propPap}, {actnWord, propPap},
    {actnWord, propPap}, {actnWord, propSep}, {actnWord, propSep}, {actnWord, propSep}, {actnWord, propDop},
    {actnWord, propDop}, {actnWord, propDop}, {actnWord, propDop}, {actnWord, propDop}, {actnWord, propDop},
    {actnWord, propDop}, {actnByte, propSep}, {actnByte, propSep}, {actnByte, propDop}, {actnByte, propDop},
    {actnByte, propPap}, {actnSpec, propPap}, {actnSpec, propChp}, {actnSpec, propSep},
};

// Control words have room for 29 characters and parameters for 19 digits; longer ones are
// read to their end and cut to that length.
constexpr size_t MaxKeyword = 29;
constexpr size_t MaxParamDigits = 19;

// Within a group rdsSkip is never taken back; the closing brace ends it by restoring the state
// saved at the opening one.
constexpr uint8_t rdsNorm = 0, rdsSkip = 1;
// risBin takes raw bytes until FBinBytes runs out, risHex waits for the two digits of a "\'"
// escape.
constexpr uint8_t risNorm = 0, risBin = 1, risHex = 2;

// Both tests are false for EOF, which is what ends the reading loops of ParseRtfKeyword at the end
// of the file.
bool IsLetter(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

// Bytes of a code page as UTF-8; bytes the code page does not define become U+FFFD.
std::string Decode(const std::string& bytes, const char* encoding)
{
    std::string out;
    iconv_t cd = iconv_open("UTF-8", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (unsigned char c : bytes)
            vpcom::AppendUtf8(out, c);  // as Latin-1
        return out;
    }
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[256];
    // A full buffer (E2BIG) is no error: the output so far is appended and the next round goes on
    // with an empty buffer. After a real error one byte is stepped over, so the loop still comes
    // to an end.
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // An undefined or incomplete byte sequence: one replacement character per byte.
            vpcom::AppendUtf8(out, 0xFFFD);
            ++in;
            --inLeft;
            // Puts the converter back into its initial state, so the bad byte does not affect
            // those after it.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

RFTParser::RFTParser() = default;

RFTParser::~RFTParser()
{
    // ParseFile closes the file before it returns; one is still open here only if an exception cut
    // a run short.
    if (m_file)
        std::fclose(m_file);
}

void RFTParser::Reset()
{
    // The pen starts 4 pixels from the left, the same margin DrawWord returns to on a new line.
    FPenX = 4;
    FPenY = 0;
    FWord.clear();
    m_wordBytes.clear();
    FCharset = 0;
    FGroupDepth = 0;
    FSkipDestIfUnknown = false;
    FBinBytes = 0;
    FLastParam = 0;
    FDestState = rdsNorm;
    FInputState = risNorm;
    m_unicodeSkip = 1;
    m_skipPending = 0;
    m_hexValue = 0;
    m_hexDigits = 0;
    m_highSurrogate = 0;
    m_chp = {};
    m_pap = {};
    m_sep = {};
    m_dop = {};
    m_stack.clear();
}

int RFTParser::ParseFile(const std::string& fileName, TCanvas* canvas, BYTE& charset)
{
    // A run never inherits the groups or states of an earlier (failed) run: the credits view
    // parses each document twice, and one broken file must not spoil the next pass.
    Reset();
    m_canvas = canvas ? canvas : &m_measureOnly;
    m_file = std::fopen(fileName.c_str(), "rbe");  // "e": close-on-exec
    if (!m_file)
        return ecCannotOpen;
    int ec = ParseRtf();
    // Words are drawn when a blank or line feed follows them, so a text that ends without one
    // would lose its last word here.
    if (ec == ecOK && (!FWord.empty() || !m_wordBytes.empty()))
        DrawWord(false);  // the last word of the document, with nothing after it
    std::fclose(m_file);
    m_file = nullptr;
    if (ec != ecOK) {
        m_stack.clear();
        return ec;
    }
    // Set only on success; after an error the caller's variable keeps its old value.
    charset = FCharset;
    // A pen still on the first line would return 0, which equals ecOK, so -1 stands for it.
    return FPenY == 0 ? -1 : FPenY;
}

int RFTParser::GetByte() { return std::getc(m_file); }
void RFTParser::UngetByte(int ch)
{
    if (ch != EOF)
        std::ungetc(ch, m_file);
}

int RFTParser::ParseRtf()
{
    int ch;
    // An int is needed here to tell EOF from the byte 0xFF.
    while ((ch = GetByte()) != EOF) {
        if (FGroupDepth < 0)
            return ecStackUnderflow;
        int ec = ecOK;
        // Binary bytes must bypass the switch: a brace or backslash among them is data, and taking
        // it as syntax would upset the groups.
        if (FInputState == risBin) {
            ec = ParseChar(ch);
        } else {
            switch (ch) {
            case '{': ec = PushRtfState(); break;
            case '}': ec = PopRtfState(); break;
            case '\\': ec = ParseRtfKeyword(); break;
            // Line breaks in the file only lay out the source. Those of the text come as "\par" or
            // as a backslash before the break.
            case '\r':
            case '\n': break;
            default:
                if (FInputState == risNorm) {
                    ec = ParseChar(ch);
                } else if (FInputState == risHex) {
                    int digit;
                    if (ch >= '0' && ch <= '9')
                        digit = ch - '0';
                    else if (ch >= 'a' && ch <= 'f')
                        digit = ch - 'a' + 10;
                    else if (ch >= 'A' && ch <= 'F')
                        digit = ch - 'A' + 10;
                    else
                        return ecInvalidHex;
                    // For "\'e9" the first digit gives 14 and the second 14 * 16 + 9 = 233, which
                    // then goes on as one ordinary text byte.
                    m_hexValue = m_hexValue * 16 + digit;
                    if (++m_hexDigits == 2) {
                        FInputState = risNorm;
                        const int value = m_hexValue;
                        m_hexValue = 0;
                        m_hexDigits = 0;
                        ec = ParseChar(value);
                    }
                } else {
                    return ecAssertion;
                }
            }
        }
        if (ec != ecOK)
            return ec;
    }
    if (FGroupDepth < 0)
        return ecStackUnderflow;
    // The text of such a file has already been drawn, since words go to the canvas while reading;
    // only the result reports the error.
    if (FGroupDepth > 0)
        return ecUnmatchedBrace;
    return ecOK;
}

int RFTParser::PushRtfState()
{
    try {
        // The group inherits the current properties, because they are copied and not cleared. The
        // word being collected is not saved, so it can run across a brace: "{\b ab}cd" is drawn as
        // one word.
        m_stack.push_back({m_chp, m_pap, m_sep, m_dop, FDestState, FInputState, m_unicodeSkip});
    } catch (const std::bad_alloc&) {
        return ecStackOverflow;
    }
    FInputState = risNorm;
    // The fallback of a Unicode escape does not reach across a brace, so the rest of the count is
    // dropped here and when a group closes.
    m_skipPending = 0;
    // The depth rises and falls together with the stack, so a depth above 0 at the end of the file
    // means an unclosed group.
    ++FGroupDepth;
    return ecOK;
}

int RFTParser::PopRtfState()
{
    if (m_stack.empty())
        return ecStackUnderflow;
    // Ending a destination would run its end action here; no destination has one.
    const SavedState& s = m_stack.back();
    m_chp = s.chp;
    m_pap = s.pap;
    m_sep = s.sep;
    m_dop = s.dop;
    // This is what makes text visible again after a skipped destination.
    FDestState = s.destState;
    FInputState = s.inputState;
    m_unicodeSkip = s.unicodeSkip;
    m_skipPending = 0;
    // Must come after the copying, as s refers to the element removed here.
    m_stack.pop_back();
    --FGroupDepth;
    return ecOK;
}

int RFTParser::ParseRtfKeyword()
{
    int ch = GetByte();
    if (ch == EOF)
        return ecEndOfFile;
    if (!IsLetter(ch))  // a control symbol: no delimiter, no parameter
        return TranslateKeyword(std::string(1, static_cast<char>(ch)), 0, false);

    std::string keyword;
    // Letters beyond the limit are still read, otherwise they would show up as text.
    for (; IsLetter(ch); ch = GetByte())
        if (keyword.size() < MaxKeyword)
            keyword += static_cast<char>(ch);
    bool negative = false;
    if (ch == '-') {
        negative = true;
        ch = GetByte();
        if (ch == EOF)
            return ecEndOfFile;
    }
    bool hasParam = false;
    long long value = 0;
    size_t digits = 0;
    for (; IsDigit(ch); ch = GetByte()) {
        hasParam = true;
        // Clamping at every digit keeps the product within long long and lets the result be
        // negated as an int without overflow.
        if (digits++ < MaxParamDigits)
            value = std::min<long long>(value * 10 + (ch - '0'), INT_MAX);
    }
    // Holds the number without its sign; "\bin" takes its byte count from here, while the signed
    // value goes to TranslateKeyword.
    FLastParam = hasParam ? static_cast<long>(value) : 0;
    if (ch != ' ')
        UngetByte(ch);
    const int param = hasParam ? static_cast<int>(negative ? -value : value) : 0;
    return TranslateKeyword(keyword, param, hasParam);
}

int RFTParser::TranslateKeyword(const std::string& keyword, int param, bool hasParam)
{
    // The font table is skipped, but the charsets in it are noted first.
    if (keyword == "fcharset" && param != 0 && param != m_canvas->Font()->Charset())
        FCharset = static_cast<BYTE>(param);

    const Keyword* entry = nullptr;
    for (const Keyword& k : RtfKeywordTable)
        if (keyword == k.name) {
            entry = &k;
            break;
        }
    if (!entry) {
        // An unknown word right after "\*" names a destination to skip. Without the "\*" just the
        // word is ignored, and the text of its group is still drawn.
        if (FSkipDestIfUnknown)
            FDestState = rdsSkip;
        FSkipDestIfUnknown = false;
        return ecOK;
    }
    // Cleared before the dispatch, because "\*" itself sets the flag there for the next keyword.
    FSkipDestIfUnknown = false;
    switch (entry->kind) {
    case kwdChar: return ParseChar(entry->index);
    case kwdDest: FDestState = rdsSkip; return ecOK;
    case kwdProp: return ApplyPropChange(entry->index, entry->useDefault || !hasParam ? entry->defaultValue : param);
    case kwdSpec:
        // Without a number these two have nothing to act on and are ignored. The signed value is
        // kept for them since the format writes code units above 32767 as negative numbers.
        if (entry->index == ipfnUnicode || entry->index == ipfnUnicodeSkip) {
            if (!hasParam)
                return ecOK;
            m_lastSigned = param;
        }
        return ParseSpecialKeyword(entry->index);
    }
    return ecBadTable;
}

int RFTParser::ApplyPropChange(int prop, int value)
{
    // Formatting inside a skipped destination must not change the tracked properties.
    if (FDestState == rdsSkip)
        return ecOK;
    if (prop < 0 || prop >= ipropMax)
        return ecBadTable;
    const PropRow row = RtfPropertyTable[prop];
    if (row.action == actnSpec)
        return ParseSpecialProperty(prop);
    // A byte property keeps the low 8 bits, so 257 is stored as 1.
    const int v = row.action == actnByte ? static_cast<uint8_t>(value) : value;
    switch (prop) {
    case ipropBold: m_chp.bold = static_cast<uint8_t>(v); break;
    case ipropItalic: m_chp.italic = static_cast<uint8_t>(v); break;
    case ipropUnderline: m_chp.underline = static_cast<uint8_t>(v); break;
    case ipropLeftInd: m_pap.leftIndent = v; break;
    case ipropRightInd: m_pap.rightIndent = v; break;
    case ipropFirstInd: m_pap.firstIndent = v; break;
    case ipropJust: m_pap.justification = v; break;
    case ipropCols: m_sep.columns = v; break;
    case ipropPgnX: m_sep.pageNumberX = v; break;
    case ipropPgnY: m_sep.pageNumberY = v; break;
    case ipropSbk: m_sep.breakKind = v; break;
    case ipropPgnFormat: m_sep.pageNumberFormat = v; break;
    case ipropXaPage: m_dop.pageWidth = v; break;
    case ipropYaPage: m_dop.pageHeight = v; break;
    case ipropXaLeft: m_dop.marginLeft = v; break;
    case ipropXaRight: m_dop.marginRight = v; break;
    case ipropYaTop: m_dop.marginTop = v; break;
    case ipropYaBottom: m_dop.marginBottom = v; break;
    case ipropPgnStart: m_dop.pageNumberStart = v; break;
    case ipropFacingp: m_dop.facingPages = static_cast<uint8_t>(v); break;
    case ipropLandscape: m_dop.landscape = static_cast<uint8_t>(v); break;
    default: return ecBadTable;
    }
    return ecOK;
}

int RFTParser::ParseSpecialProperty(int prop)
{
    switch (prop) {
    // Assigning an empty value sets every field back to its initial 0, so "\plain" clears bold,
    // italic and underline in one step.
    case ipropPard: m_pap = {}; return ecOK;
    case ipropPlain: m_chp = {}; return ecOK;
    case ipropSectd: m_sep = {}; return ecOK;
    default: return ecBadTable;
    }
}

int RFTParser::ParseSpecialKeyword(int index)
{
    // "\bin" must work even in skipped text, since its raw bytes may contain braces that would be
    // counted as groups. The digits of an ignored "\'" escape arrive as ordinary characters, and
    // ParseChar drops them.
    if (FDestState == rdsSkip && index != ipfnBin)
        return ecOK;
    switch (index) {
    case ipfnBin:
        // A run of no bytes has nothing to take (it must not swallow the next byte).
        if (FLastParam > 0) {
            FInputState = risBin;
            FBinBytes = FLastParam;
        }
        return ecOK;
    case ipfnHex:
        // Only switches the state; ParseRtf collects the two digits from the next bytes.
        FInputState = risHex;
        m_hexValue = 0;
        m_hexDigits = 0;
        return ecOK;
    case ipfnSkipDest: FSkipDestIfUnknown = true; return ecOK;
    case ipfnUnicode: {
        // Undoes the signed 16-bit form: -3913 becomes 61623, which is U+F0B7.
        const uint32_t cp = m_lastSigned < 0 ? static_cast<uint32_t>(m_lastSigned + 65536) : static_cast<uint32_t>(m_lastSigned);
        PrintUnicode(cp);
        // Set after the character is printed, so the count applies to the text behind the escape.
        // Each escape loads it anew.
        m_skipPending = m_unicodeSkip;
        return ecOK;
    }
    // A negative count is taken as 0, meaning that no fallback follows.
    case ipfnUnicodeSkip: m_unicodeSkip = std::max(0, m_lastSigned); return ecOK;
    default: return ecBadTable;
    }
}

int RFTParser::ParseChar(int ch)
{
    // Noted before the state changes, so the last byte of a binary run still counts as binary.
    // With "\bin3" the count goes 2, 1, 0, and the third byte switches back to normal input.
    const bool binary = FInputState == risBin;
    if (binary && --FBinBytes <= 0)
        FInputState = risNorm;
    // Comes after the countdown above, because binary bytes in a skipped destination must be
    // counted too.
    if (FDestState == rdsSkip)
        return ecOK;
    if (!binary && m_skipPending > 0) {  // the fallback text of a Unicode escape
        // One call is one fallback character, whether it came as a plain byte, a "\'" escape or a
        // control word such as "\tab".
        --m_skipPending;
        return ecOK;
    }
    return PrintChar(ch & 0xFF);
}

int RFTParser::PrintChar(int ch)
{
    if (ch != ' ' && ch != '\n') {
        // Bytes are kept undecoded until the word is complete, since a character of a multi-byte
        // code page may be spread over several of them.
        m_wordBytes += static_cast<char>(ch);
        return ecOK;
    }
    if (FWord.empty() && m_wordBytes.empty()) {
        FPenY += m_canvas->TextHeight("L");
        FPenX = 4;
        return ecOK;
    }
    // The blank stays with the word before it, so its width separates the words and also counts
    // when DrawWord tests for the margin. A line feed is not part of the text; it only moves the
    // pen.
    if (ch == ' ')
        m_wordBytes += ' ';
    DrawWord(ch == '\n');
    return ecOK;
}

void RFTParser::PrintUnicode(uint32_t cp)
{
    // Characters outside the basic plane come as two escapes, high then low surrogate.
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        // Nothing is added yet; the character can be formed only when its second half arrives.
        m_highSurrogate = cp;
        return;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A low surrogate with no
        // high one before it becomes U+FFFD.
        cp = m_highSurrogate ? 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (cp - 0xDC00) : 0xFFFD;
    } else if (m_highSurrogate) {
        // The stored high surrogate got no partner, so a replacement character goes in ahead of
        // the current one.
        WordText();
        vpcom::AppendUtf8(FWord, 0xFFFD);
    }
    m_highSurrogate = 0;
    if (cp == 0)
        return;
    if (cp < 0x80) {
        // ASCII takes the path of plain bytes, so an escaped blank or line feed ends the word as
        // usual. Calling PrintChar directly passes by the fallback count, which is meant for the
        // text after the escape.
        PrintChar(static_cast<int>(cp));
        return;
    }
    WordText();  // bytes before the character come first
    vpcom::AppendUtf8(FWord, cp);
}

std::string RFTParser::WordText()
{
    if (!m_wordBytes.empty()) {
        // Bytes still waiting are later in the text than FWord, because whoever appends to FWord
        // calls this method first. Decoding at the end therefore keeps the order.
        FWord += Decode(m_wordBytes, CharsetEncoding(m_canvas->Font()->Charset()));
        m_wordBytes.clear();
    }
    return FWord;
}

void RFTParser::DrawWord(bool lineFeed)
{
    const std::string word = WordText();
    const int w = m_canvas->TextWidth(word);
    // The 4 is the right margin. On a canvas 100 wide with the pen at 60, a word of 35 stays on
    // the line, and one of 36 goes to the next.
    if (FPenX + w + 4 >= m_canvas->ClipRect().Width()) {
        FPenX = 4;
        FPenY += m_canvas->TextHeight(word);
    }
    m_canvas->TextOut(FPenX, FPenY, word);
    FPenX += w;
    // The waiting bytes were already cleared by WordText, so the next word starts empty.
    FWord.clear();
    if (lineFeed) {
        FPenY += m_canvas->TextHeight("L");
        FPenX = 4;
    }
}
