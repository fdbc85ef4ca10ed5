#include "AttributeStates.h"

namespace morvane {

CheckState MergeState(CheckState current, bool hasBit, bool firstPath)
{
    if (firstPath)
        return hasBit ? CheckState::Checked : CheckState::Unchecked;
    const CheckState agreeing = hasBit ? CheckState::Checked : CheckState::Unchecked;
    return current == agreeing ? current : CheckState::Grayed;
}

RowStates MergeStates(std::string_view list, PathCount count, FileCalls& files, RowStates shown)
{
    bool first = true;
    ForEachPath(list, count, [&](std::string_view path) {
        const AttributeWord word = files.GetAttributes(path);
        if (word == INVALID_FILE_ATTRIBUTES)
            return;
        for (std::size_t row = 0; row < AttributeTable.size(); ++row)
            shown[row] = MergeState(shown[row], (word & AttributeTable[row].bit) != 0, first);
        first = false;
    });
    return shown;
}

void ApplyToPaths(std::string_view list, PathCount count, std::size_t position, CheckState state,
                  FileCalls& files)
{
    const AttributeWord bit = AttributeTable.at(position).bit;
    const AttributeWord value = state == CheckState::Unchecked ? 0 : bit;
    ForEachPath(list, count, [&](std::string_view path) { files.ChangeAttributes(path, bit, value); });
}

RowStates ClearChecks(RowStates states)
{
    for (CheckState& state : states)
        if (state == CheckState::Checked)
            state = CheckState::Unchecked;
    return states;
}

} // namespace morvane
