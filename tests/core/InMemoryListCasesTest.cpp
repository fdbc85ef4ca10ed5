// The shared list cases over the in-memory file calls.
#include "FakeFileCalls.h"
#include "ListCases.h"

namespace morvane::test {
namespace {

class InMemoryWorld {
public:
    bool File(const std::string& name, AttributeWord word)
    {
        files_.Add(name, word);
        return true;
    }
    bool Folder(const std::string& name, AttributeWord word)
    {
        files_.Add(name, word | FILE_ATTRIBUTE_DIRECTORY);
        return true;
    }
    bool Unreadable(const std::string& name)
    {
        files_.AddUnreadable(name);
        return true;
    }
    std::string Path(const std::string& name) const { return name; }
    FakeFileCalls& Calls() { return files_; }

private:
    FakeFileCalls files_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(InMemory, ListCases, InMemoryWorld);

} // namespace
} // namespace morvane::test
