// The open dialog's packed strings: the filters it is given and the names it returns.
#include "Dialogs.h"
#include "OpenFileNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using win32::PackFilters;
using win32::UnpackFileNames;

namespace {

struct UnpackCase {
    const char* label;
    std::wstring buffer; // as the dialog leaves it, NULs included
    std::vector<std::wstring> paths;
};

void PrintTo(const UnpackCase& c, std::ostream* out) { *out << c.label; }

class OpenFileNames : public testing::TestWithParam<UnpackCase> {};

TEST_P(OpenFileNames, UnpackGivesFullPathsInTheDialogsOrder)
{
    const UnpackCase& c = GetParam();
    EXPECT_EQ(UnpackFileNames(c.buffer.data(), c.buffer.size()), c.paths);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Buffers, OpenFileNames, testing::Values(
    UnpackCase{"OneFile", L"C:\\data\\a.txt\0\0"s, {L"C:\\data\\a.txt"}},
    UnpackCase{"SeveralFiles", L"C:\\data\0b.txt\0a.txt\0c\0\0"s,
               {L"C:\\data\\b.txt", L"C:\\data\\a.txt", L"C:\\data\\c"}},
    UnpackCase{"DriveRoot", L"D:\\\0one\0two\0\0"s, {L"D:\\one", L"D:\\two"}},
    UnpackCase{"Cyrillic", L"C:\\Документы\0Отчёт.txt\0план.ini\0\0"s,
               {L"C:\\Документы\\Отчёт.txt", L"C:\\Документы\\план.ini"}},
    UnpackCase{"SpacesKept", L"C:\\a b\0 c .txt\0d\0\0"s, {L"C:\\a b\\ c .txt", L"C:\\a b\\d"}},
    UnpackCase{"Nothing", L"\0\0"s, {}},
    // A buffer without its final NUL ends at its capacity, never beyond it.
    UnpackCase{"UnterminatedEnd", L"C:\\data\0x\0y"s, {L"C:\\data\\x", L"C:\\data\\y"}}),
    [](const testing::TestParamInfo<UnpackCase>& info) { return std::string(info.param.label); });

TEST(OpenFilters, PackedAsNamePatternPairsWithAFinalNul)
{
    const auto filters = ParseFilter("Все файлы|*.*|Иконки (*.ico)|*.ico|INI-файлы (*.ini)|*.ini");
    EXPECT_EQ(PackFilters(filters),
              L"Все файлы\0*.*\0Иконки (*.ico)\0*.ico\0INI-файлы (*.ini)\0*.ini\0\0"s);
    EXPECT_EQ(PackFilters({}), L"\0"s);
}

} // namespace
