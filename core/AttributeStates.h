#pragma once
// The four attributes the tool shows and changes, and how the words of many paths
// fold into one three-valued state per attribute.

#include "FileCalls.h"
#include "PathList.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace morvane {

// The state of one row of the check list: set on every path, on none, or on some.
enum class CheckState : std::uint8_t { Unchecked = 0, Checked = 1, Grayed = 2 };

struct AttributeRow {
    std::string_view caption;
    AttributeWord bit;
};

// The rows in the order the check list shows them (not the order of the bits).
inline constexpr std::array<AttributeRow, 4> AttributeTable{{
    {"Системный", FILE_ATTRIBUTE_SYSTEM},
    {"Скрытый", FILE_ATTRIBUTE_HIDDEN},
    {"Только для чтения", FILE_ATTRIBUTE_READONLY},
    {"Архивный", FILE_ATTRIBUTE_ARCHIVE},
}};

using RowStates = std::array<CheckState, AttributeTable.size()>;

// Folds one path's bit into a row: the first path sets the row afresh, every later
// one turns it Grayed when it disagrees.
CheckState MergeState(CheckState current, bool hasBit, bool firstPath);

// What one walk over a list finds: its check, as CheckPaths gives it, and the merged
// states of its paths.
struct ListReading {
    PathCheck check;
    RowStates states{};
};

// The check and the merged states of a batch look's verdicts, in list order: the fold
// stops at the first path that names nothing, and the states are `shown` unchanged
// unless every path names something.
ListReading FoldLooks(std::span<const PathLook> looks, RowStates shown);

// CheckPaths and the merged states in one batch look at the list's paths (FoldLooks).
ListReading ReadList(std::string_view list, FileCalls& files, RowStates shown);

// Writes the row's shown state to each of the first `count` paths of `list`: a Checked
// or Grayed row sets its bit, an Unchecked one clears it, and every other bit stays as
// the path has it. A path whose word cannot be read is not written.
void ApplyToPaths(std::string_view list, PathCount count, std::size_t position, CheckState state,
                  FileCalls& files);

// Takes the checked mark off every row: Checked becomes Unchecked, Grayed stays.
RowStates ClearChecks(RowStates states);

} // namespace morvane
