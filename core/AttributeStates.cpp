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

ListReading FoldLooks(std::span<const PathLook> looks, RowStates shown)
{
    ListReading reading{{}, shown};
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

ListReading ReadList(std::string_view list, FileCalls& files, RowStates shown)
{
    const PathCount count = CountPaths(list);
    const std::vector<std::string_view> paths = PathsToAsk(list, count);
    std::vector<PathLook> looks(count);
    WalkControl walk;
    files.LookAll(paths, std::span(looks).first(paths.size()), walk);
    return FoldLooks(looks, shown);
}

void ApplyToPaths(std::string_view list, PathCount count, std::size_t position, CheckState state,
                  FileCalls& files)
{
    const AttributeWord bit = AttributeTable.at(position).bit;
    const AttributeWord value = state == CheckState::Unchecked ? 0 : bit;
    WalkControl walk;
    files.ChangeAll(PathsToAsk(list, count), bit, value, walk);
}

RowStates ClearChecks(RowStates states)
{
    for (CheckState& state : states)
        if (state == CheckState::Checked)
            state = CheckState::Unchecked;
    return states;
}

} // namespace morvane
