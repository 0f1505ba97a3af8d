// Tokens, filters and the settings file, below the exports.
#include "illustrator/import/parser.h"
#include "illustrator/import/streams.h"
#include "illustrator/shared/settings_file.h"
#include "tests/illustrator_import/fixture.h"

#include <sstream>

using namespace kolvet;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::Pair;

namespace {

// Runs the parser, the stream decoders, the message templates and the settings file directly on
// strings, without importing a drawing. To let a table row hold plain text on both sides,
// stackAfter parses the input and has describe write the tokens left over, while decoded does the
// same for a decoder. Both turn a local_exception into its message, so a failure is one more
// expected string beside the successes.
std::string describe(const PDFToken& token) {
    std::ostringstream out;
    switch (token.kind) {
    case TokenKind::Int:    out << token.getInt(); break;
    // The suffix tells a whole Float from an Int: "3." is written 3f, where "3" is written 3.
    case TokenKind::Float:  out << token.getFloat() << 'f'; break;
    case TokenKind::Name:   out << '/' << token.getString(); break;
    case TokenKind::String: out << '(' << token.getString() << ')'; break;
    case TokenKind::Mark:   out << "mark" << token.getString(); break;
    case TokenKind::Bool:   out << std::boolalpha << token.as<PDFBoolToken>()->truth; break;
    case TokenKind::Array:
        // Containers return from inside the switch, because their brackets must enclose everything
        // written to out. A comma follows each element, the last too, so [1 2 3] reads [1,2,3,].
        for (const TokenPtr& element : token.as<PDFArrayToken>()->elements) out << describe(*element) << ',';
        return '[' + out.str() + ']';
    case TokenKind::Dict:
        for (const auto& [key, value] : token.as<PDFDictToken>()->entries)
            out << key << '=' << describe(*value) << ',';
        return '<' + out.str() + '>';
    default: break;
    }
    return out.str();
}

// The stack that the text leaves, on which an operator of a reader leaves the name "op:..."; or the error.
std::string stackAfter(const std::string& text) try {
    PdfInput input(text);
    PdfParser parser(nullptr, input, [](PdfParser& self, std::string_view name, OperatorCode) {
        self.push(std::make_unique<PDFNameToken>("op:" + std::string(name)));
        return true;
    });
    parser.run();
    std::string stack;
    // Tokens come off the top, so each is put in front of the earlier ones and the text reads from
    // the bottom up. Null tokens are dropped without a trace.
    while (!parser.isStackEmpty())
        if (const TokenPtr token = parser.pop(); !token->as<PDFNullToken>())
            stack = describe(*token) + (stack.empty() ? "" : " ") + stack;
    return stack;
} catch (const local_exception& error) {
    return error.what();
}

// A template, so that it takes the decoder functions as well as the lambda of MessageTemplates.
template <class Decoder>
std::string decoded(Decoder decode, const std::string& encoded) try {
    return decode(encoded);
} catch (const local_exception& error) {
    return error.what();
}

const std::string kCorrupted = "format error: stream data corrupted";

using Syntax = HostTest;

TEST_F(Syntax, TextBecomesTokens) {
    // Integers stop at the 32-bit limits and tiny floats become 0, but a float too large is an
    // error. In strings, an octal escape takes three digits at most (\0534 is + and 4), and an odd
    // last hex digit counts as the high half: 4 gives 0x40, '@'. A repeated dictionary key keeps
    // its first value, and keys are listed in order. Containers nest 100 deep; the next level is
    // refused with the message for an unmatched bracket.
    const std::pair<std::string, std::string> cases[] = {
        {"-12 1.5 -.5 3. 1-2 - -.", "-12 1.5f -0.5f 3f 1 0 0f"},
        {"4.40873E-15 1E-05 2e+3 5endobj 7e-", "4.40873e-15f 1e-05f 2000f 5 /op:endobj 7 /op:e-"},
        {"99999999999 -99999999999 1e-999 0.01e-99999999999", "2147483647 -2147483648 0f 0f"},
        {"1e999", "expected number"},
        {repeated("9", 400) + ".0e-2", "expected number"},
        {"/A#20B/C#2x/(s)T* f*[/D]", "/A B /C#2x / (s) /op:T* /op:f* [/D,]"},
        {"1 % one\r2 % two\r\n3 % last", "1 2 3"},
        {"(a(b)c\\)\\\\\nd)", "(a(b)c)\\\nd)"},
        {"(\\053\\0534\\8\\18\\n\\r\\t\\b\\f\\\nx\\\r\ny)", "(++4\0\1\n\r\t\b\fx\ny)"s},
        {"<41 6a4><>", "(Aj@) ()"},
        {"[1 2 3][]{4[5]}", "[1,2,3,] [] [4,[5,],]"},
        {"<</B 1/A<</C[]>>/B 2>>", "<A=<C=[],>,B=1,>"},
        {"true false falsely marker", "true false /op:falsely mark"},
        {repeated("[", 100) + repeated("]", 100), repeated("[", 100) + repeated("],", 99) + "]"},
        {repeated("[", 101) + repeated("]", 101), "unmatched ']'"},
        {repeated("<</A", 101) + " 1" + repeated(">>", 101), "unmatched ']'"},
        {"1]", "unmatched ']'"},
        {">>", "unmatched ']'"},
        {"<</A>>", "bad number of elements for dict"},
        {"<<1 2>>", "bad dictionary key"},
        {"> ", "unknown operator"},
        {".5", "unknown character"},
        {"+1", "unknown character"},
        {"\xE9", "unknown character"},
        {"1\0"s, "unknown character"},
        {"(\\x)", "unknown escape char"},
        {"(open", "premature EOF"},
        {"(open\\", "premature EOF"},
        {"<4g>", "illegal character in hex string"},
        {"<41", "illegal character in hex string"},
    };
    for (const auto& [text, stack] : cases) EXPECT_EQ(stackAfter(text), stack) << text;
}

TEST_F(Syntax, Ascii85) {
    // s8W-! is the largest 32-bit number, so s8W-" overflows. z means four zero bytes and may
    // stand only between groups, v lies past the last digit u, and a single digit is too little
    // for a byte. The end mark ~> is required, and what follows it is ignored.
    const std::pair<std::string, std::string> cases[] = {
        {"87cUR D]j7\nBEbo80~>ignored", "Hello world!"},
        {"~>", ""},
        {"z!!!!!~>", std::string(8, '\0')},
        {"5l~>", "A"},
        {"s8W-!~>", "\xFF\xFF\xFF\xFF"},
        {"s8W-\"~>", kCorrupted},
        {"!!z!!!~>", kCorrupted},
        {"!!v~>", kCorrupted},
        {"!!~x", kCorrupted},
        {"!~>", kCorrupted},
        {"!!!!!", kCorrupted},
    };
    for (const auto& [encoded, bytes] : cases) EXPECT_EQ(decoded(decodeAscii85, encoded), bytes) << encoded;
}

TEST_F(Syntax, FlateGivesAllOrNothing) {
    const std::string bytes = repeated("0123456789", 100'000), encoded = flateEncoded(bytes);
    // Bytes after the end of the compressed data do no harm. The comparison is inside EXPECT_TRUE
    // so that a failure does not print a million characters.
    EXPECT_TRUE(decoded(decodeFlate, encoded + "\r\n") == bytes);
    // The missing byte belongs to the checksum at the end, so all the text could be unpacked and
    // is still refused.
    EXPECT_EQ(decoded(decodeFlate, encoded.substr(0, encoded.size() - 1)), kCorrupted);
    EXPECT_EQ(decoded(decodeFlate, "plain text"), kCorrupted);
}

TEST_F(Syntax, FlateStopsAbove256Megabytes) {
    if (sizeof(void*) < 8) GTEST_SKIP() << "needs more memory than a 32-bit program can count on";
    // One byte more than 256 MB. Spaces compress well, so the encoded string stays small.
    const std::string encoded = flateEncoded(std::string((256 << 20) + 1, ' '));
    EXPECT_TRUE(decoded(decodeFlate, encoded) == kCorrupted);
}

TEST_F(Syntax, MessageTemplates) {
    const auto raise = [](const std::string& text) -> std::string {
        // The null argument, %1, becomes nothing. The second argument is itself the text "%1" and
        // must come out as it is, which shows that inserted text is not expanded again; %% gives a
        // single percent sign.
        raiseImportError(text.c_str(), nullptr, "%1", "c", "d");
    };
    EXPECT_EQ(decoded(raise, "%1: %4%3 [%2] 5%%1"), ": dc [%1] 5%1");
}

TEST(SettingsFile, LiesBesideTheModule) {
    // Only the last extension is replaced. A dot in a folder's name does not count, so the next
    // path has no settings file.
    EXPECT_EQ(illustrator::iniFilePath("C:\\a.b\\Kolvet.old.dll"), "C:\\a.b\\Kolvet.old.INI");
    EXPECT_EQ(illustrator::iniFilePath("C:\\a.b\\Kolvet"), std::nullopt);
    EXPECT_EQ(illustrator::iniFilePath(""), std::nullopt);
}

TEST(SettingsFile, FontMap) {
    const std::string longName(600, 'n');
    // Sections match in any case and with text after the name, and they add up: the later A=2
    // replaces A=1. A line without = is skipped, as is the last one, which has no line end. The
    // name ends at the first =, with its spaces kept.
    illustrator::FontMap map = loadFontMap(
        illustrator::SettingsFile("Before=no\n+[FontMap]\r\nA=1\r\n B b =x=y\nno entry\n" + longName +
                                  "=long\n+[Other]\nC=no\n+[fontmap] again\nA=2\nUnended=no"));
    EXPECT_THAT(map.entries, ElementsAre(Pair(" B b ", "x=y"), Pair("A", "2"), Pair(longName, "long")));
    // The order of the search: the font's own entry, then $DefaultFont, then the name unchanged.
    EXPECT_EQ(map.lookUp("C"), "C");
    map.entries["$DefaultFont"] = "default";
    EXPECT_EQ(map.lookUp("C"), "default");
    EXPECT_EQ(map.lookUp("A"), "2");
}

TEST(SettingsFile, TemplateSectionsNeedTheWholeName) {
    // Lines are handed out in pieces of at most 511 characters, so this one arrives as two. Unlike
    // in the font map, text after the section's name makes it another section, so b is missing;
    // upper case still matches.
    const std::string piece(511, 'x');
    const illustrator::SettingsFile file("+[Setup]\r\na\r\n+[Setup] not\nb\n+[SETUP]\n" + piece + "c");
    EXPECT_THAT(file.linesOfSection("[Setup]"), ElementsAre("a\n", piece, "c"));
}

} // namespace
