#pragma once
// One path's look and one path's change, each on the one entry it opens (see
// OpenedEntry.h), with the store chooser of the thread that calls them: a chooser is
// never shared between threads, and nothing else is kept between calls. Here the stores'
// errors become the file calls' answers: a word or none, done or not.

#include "EntryGuard.h"
#include "FileCalls.h"
#include "StoreChooser.h"

#include <functional>
#include <string_view>

namespace morvane {

// The kind of `path` and the word its store holds (INVALID_FILE_ATTRIBUTES where the
// store cannot be told or read); Missing where the path names nothing.
PathLook LookEntry(StoreChooser& stores, std::string_view path);

// Gives the bits of `mask` the values they have in `bits` on the entry `path` names when
// it is opened. `opened` runs right after the open, before anything is asked of the entry
// (tests exchange names there). With a `guard`, the change holds the entry's device and
// inode against every other change of it (EntryGuard.h). False, with the entry as it
// was, when it cannot be done.
bool ChangeEntry(StoreChooser& stores, std::string_view path, AttributeWord mask, AttributeWord bits,
                 const std::function<void()>& opened = {}, EntryGuard* guard = nullptr);

} // namespace morvane
