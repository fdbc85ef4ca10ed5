// Names between the path list's bytes and UTF-16, both ways: Linux names with bytes that
// are not UTF-8 as widget text, and Windows names with unpaired surrogates as WTF-8.

#include "LineEditor.h"
#include "Text.h"
#include "Utf16Names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit_test {
namespace {

using morvane::BytesFromUtf16;
using morvane::Utf16FromBytes;
using morvane::Utf16FromWtf8;
using morvane::Wtf8FromUtf16;

struct NameCase {
    const char* label;
    std::string bytes;
    std::u16string text;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class ByteNames : public testing::TestWithParam<NameCase> {};

TEST_P(ByteNames, ReadAsTextAndBackUnchanged)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(Utf16FromBytes(c.bytes), c.text);
    EXPECT_EQ(BytesFromUtf16(c.text), c.bytes);
}

// The controls split a text into characters where the widgets do: each character the
// edit box steps over, measures and counts is one code point or one escaped byte of
// the text the widget holds, so caret offsets agree with the widget's. The character
// read there is that code point, or the escaped byte's own value, and stepping back
// from the end finds the same boundaries as stepping forward.
TEST_P(ByteNames, CharactersAreWhatTheWidgetsHold)
{
    const NameCase& c = GetParam();
    std::u16string joined;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < c.bytes.size();) {
        const std::size_t length = CharLengthAt(c.bytes, at);
        ASSERT_GE(length, 1u);
        const std::u16string units = Utf16FromBytes(std::string_view(c.bytes).substr(at, length));
        const bool pair = units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF;
        EXPECT_TRUE(units.size() == 1 || pair) << "a character of " << length << " bytes at " << at;
        const char32_t code = pair ? 0x10000 + ((char32_t(units[0]) - 0xD800) << 10) + (char32_t(units[1]) - 0xDC00)
                              : units[0] >= 0xDC80 && units[0] <= 0xDCFF ? char32_t(units[0]) - 0xDC00
                                                                         : char32_t(units[0]);
        EXPECT_EQ(CharAt(c.bytes, at), code) << "at " << at;
        starts.push_back(at);
        joined += units;
        at += length;
    }
    EXPECT_EQ(joined, c.text);

    LineEditor editor;
    editor.Assign(c.bytes);
    std::size_t position = c.bytes.size();
    for (auto start = starts.rbegin(); start != starts.rend(); ++start)
        EXPECT_EQ(position = editor.Previous(position), *start);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ByteNames, testing::Values(
    NameCase{"Ascii", "/tmp/a b.ini", u"/tmp/a b.ini"},
    NameCase{"Cyrillic", "Отчёт", u"Отчёт"},
    NameCase{"OutsideTheBasicPlane", "\xF0\x9F\x93\x81", u"\U0001F4C1"},
    NameCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    NameCase{"NotUtf8", "\xFF\xFE", u"\xDCFF\xDCFE"},
    NameCase{"LoneContinuation", "a\x80", u"a\xDC80"},
    NameCase{"OverlongTwoBytes", "\xC0\xAF", u"\xDCC0\xDCAF"},
    NameCase{"OverlongThreeBytes", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
    NameCase{"SurrogateInUtf8Form", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
    // The UTF-8 form of an escape's own code stays three bytes, apart from the byte.
    NameCase{"EscapeCodeInUtf8Form", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
    NameCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
    NameCase{"NoLeadByte", "\xF5\xC1", u"\xDCF5\xDCC1"},
    NameCase{"CutAtTheEnd", "a\xE1\x80", u"a\xDCE1\xDC80"},
    NameCase{"CutBeforeAscii", "\xE1\x80" "A", u"\xDCE1\xDC80" u"A"},
    NameCase{"CutBeforeSequence", "\xF0\x9F\xC3\xA9", u"\xDCF0\xDC9F" u"é"},
    NameCase{"ValidThenStray", "\xC3\xA9\xFF", u"é\xDCFF"},
    // Long ASCII runs go a word at a time; a stray byte may end any word.
    NameCase{"StrayEndsAWord", "/tmp/ab\xFF" "cdefghijk/\xFE", u"/tmp/ab\xDCFF" u"cdefghijk/\xDCFE"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// Text that no name's bytes read as: an unpaired surrogate that is not an escape. It
// takes its three-byte form, so it can never turn into a byte a name holds.
TEST(ByteNames, OtherUnpairedSurrogatesTakeTheirThreeByteForm)
{
    const NameCase cases[] = {
        {"High", "a\xED\xA0\x80" "b", u"a\xD800" u"b"},
        {"LowBelowTheEscapes", "\xED\xB1\xBF", u"\xDC7F"},
        {"LowAboveTheEscapes", "\xED\xB4\x80", u"\xDD00"},
        {"HighAtTheEnd", "\xF0\x9F\x93\x81\xED\xAF\xBF", u"\U0001F4C1\xDBFF"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(BytesFromUtf16(c.text), c.bytes) << c.label;
}

class WideNames : public testing::TestWithParam<NameCase> {};

TEST_P(WideNames, WrittenAsWtf8AndBackUnchanged)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(Wtf8FromUtf16(c.text), c.bytes);
    EXPECT_EQ(Utf16FromWtf8(c.bytes), c.text);
}

INSTANTIATE_TEST_SUITE_P(Wide, WideNames, testing::Values(
    NameCase{"Ascii", "C:\\data\\a|b", u"C:\\data\\a|b"},
    NameCase{"Cyrillic", "Документы", u"Документы"},
    NameCase{"Pair", "\xF0\x9F\x93\x81", u"\U0001F4C1"},
    NameCase{"HighAlone", "a\xED\xA0\x80" "b", u"a\xD800" u"b"},
    // Not a byte: on Windows U+DC80 is a unit of the name like any other.
    NameCase{"LowAlone", "\xED\xB2\x80", u"\xDC80"},
    NameCase{"PairReversed", "\xED\xB0\x80\xED\xA0\x80", u"\xDC00\xD800"},
    NameCase{"HighBeforePair", "\xED\xA0\x80\xF0\x9F\x93\x81", u"\xD800\U0001F4C1"},
    NameCase{"EscapeCodeEndsAWord", "C:\\a\\b\\\xED\xB2\x80" "def", u"C:\\a\\b\\\xDC80" u"def"},
    NameCase{"HalvesApart", "\xED\xA0\x80" "a" "\xED\xB0\x80", u"\xD800" u"a" u"\xDC00"},
    NameCase{"Empty", "", u""}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(WideNames, BytesThatNoWideNameGivesAreRefused)
{
    const std::pair<const char*, std::string> cases[] = {
        {"StrayByte", "a\xFF"},
        {"Overlong", "\xC0\xAF"},
        {"PairWrittenOneByOne", "\xED\xA0\x80\xED\xB0\x80"},
        {"Cut", "\xE1\x80"},
        {"PastTheLastCodePoint", "\xF4\x90\x80\x80"},
    };
    for (const auto& [label, bytes] : cases)
        EXPECT_EQ(Utf16FromWtf8(bytes), std::nullopt) << label;
}

} // namespace
} // namespace toolkit_test
