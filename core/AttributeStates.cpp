#include "AttributeStates.h"

#include <algorithm>
#include <span>
#include <vector>

namespace morvane {

CheckState MergeState(CheckState current, bool hasBit, bool firstPath)
{
    if (firstPath)
        return hasBit ? CheckState::Checked : CheckState::Unchecked;
    const CheckState agreeing = hasBit ? CheckState::Checked : CheckState::Unchecked;
    return current == agreeing ? current : CheckState::Grayed;
}

namespace {

// Folds the words of a list's paths one by one into the rows; an unreadable word is left
// out, and the first readable one sets the rows afresh.
class StateFold {
public:
    explicit StateFold(RowStates shown) : states_(shown) {}
    void Add(AttributeWord word)
    {
        if (word == INVALID_FILE_ATTRIBUTES)
            return;
        for (std::size_t row = 0; row < AttributeTable.size(); ++row)
            states_[row] = MergeState(states_[row], (word & AttributeTable[row].bit) != 0, first_);
        first_ = false;
    }
    const RowStates& States() const { return states_; }

private:
    RowStates states_;
    bool first_ = true;
};

} // namespace

RowStates MergeStates(std::string_view list, PathCount count, FileCalls& files, RowStates shown)
{
    StateFold fold(shown);
    ForEachPath(list, count, [&](std::string_view path) { fold.Add(files.GetAttributes(path)); });
    return fold.States();
}

ListReading ReadList(std::string_view list, FileCalls& files, RowStates shown)
{
    ListReading reading{{}, shown};
    const PathCount count = CountPaths(list);
    std::vector<std::string_view> paths;
    paths.reserve(count);
    ForEachPath(list, count, [&](std::string_view path) { paths.push_back(path); });
    std::vector<PathLook> looks(paths.size());
    // The looks stop before a path that holds a NUL; its own look stays Missing.
    const std::size_t asked = static_cast<std::size_t>(
        std::find_if(paths.begin(), paths.end(), HoldsNul) - paths.begin());
    files.LookAll(std::span(paths).first(asked), std::span(looks).first(asked));

    StateFold fold(shown);
    for (const PathLook& look : looks) {
        ++reading.check.count;
        if (look.kind == EntryKind::Missing)
            return reading;
        fold.Add(look.word);
    }
    reading.check.valid = !looks.empty();
    if (reading.check.valid)
        reading.states = fold.States();
    return reading;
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
