#pragma once
// The in-memory file system behind gates: a call on a gated path waits, as a call into a
// file system that stopped answering does, until the test opens the gates. Walks run on
// threads of their own, as the system's calls run them, and the fake waits for them all
// when it goes.

#include "FakeFileCalls.h"
#include "FileCalls.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace morvane::test {

class GatedFileCalls final : public InOrderFileCalls {
public:
    enum class Op { Any, Look, Change };

    explicit GatedFileCalls(FakeFileCalls& files) : files_(files) {}
    ~GatedFileCalls() override
    {
        Open();
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return walks_ == 0; });
    }

    // Calls of `op` on `path` wait from now on until Open.
    void Gate(const std::string& path, Op op = Op::Any)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        gates_.insert({path, op});
    }
    // Lets every waiting call and every later one through.
    void Open()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        gates_.clear();
        changed_.notify_all();
    }
    // Waits (a few seconds at most) until `count` calls wait at the gates.
    bool AwaitWaiting(int count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return waiting_ >= count; });
    }
    // Waits until every walk has ended.
    bool AwaitWalks()
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return walks_ == 0; });
    }
    int Waiting() const
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return waiting_;
    }
    int Walks() const
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return walks_;
    }
    // The fake's record of calls, read while no walk runs.
    const FakeFileCalls& Files() const { return files_; }

    bool IsFile(std::string_view path) override { return Pass(path, Op::Look, [&] { return files_.IsFile(path); }); }
    bool IsDirectory(std::string_view path) override
    {
        return Pass(path, Op::Look, [&] { return files_.IsDirectory(path); });
    }
    AttributeWord GetAttributes(std::string_view path) override
    {
        return Pass(path, Op::Look, [&] { return files_.GetAttributes(path); });
    }
    EntryKind KindOf(std::string_view path) override { return Pass(path, Op::Look, [&] { return files_.KindOf(path); }); }
    PathLook Look(std::string_view path) override { return Pass(path, Op::Look, [&] { return files_.Look(path); }); }
    bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) override
    {
        return Pass(path, Op::Change, [&] { return files_.ChangeAttributes(path, mask, bits); });
    }
    void StartWalk(std::function<void()> walk) override
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            ++walks_;
        }
        std::thread([this, walk = std::move(walk)] {
            walk();
            const std::lock_guard<std::mutex> hold(lock_);
            --walks_;
            changed_.notify_all();
        }).detach();
    }

private:
    bool Gated(std::string_view path, Op op) const
    {
        return gates_.contains({std::string(path), Op::Any}) || gates_.contains({std::string(path), op});
    }
    template <class Call>
    auto Pass(std::string_view path, Op op, Call call) -> decltype(call())
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (Gated(path, op)) {
            ++waiting_;
            changed_.notify_all();
            changed_.wait(hold, [&] { return !Gated(path, op); });
            --waiting_;
        }
        return call();
    }

    FakeFileCalls& files_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::set<std::pair<std::string, Op>> gates_;
    int waiting_ = 0;
    int walks_ = 0;
};

} // namespace morvane::test
