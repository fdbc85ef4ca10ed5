#include "ExceptionSink.h"

#include <exception>

namespace {
// Reached through a function, so the application may install its sink while the
// program's statics are still being made.
TExceptionSink& Installed()
{
    static TExceptionSink sink;
    return sink;
}
} // namespace

void SetExceptionSink(TExceptionSink sink)
{
    Installed() = std::move(sink);
}

void ReportCurrentException() noexcept
{
    std::string message = "Unknown exception";
    try {
        throw;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    try {
        if (const TExceptionSink& sink = Installed())
            sink(message);
    } catch (...) {
        // A sink that throws itself has nowhere left to report to.
    }
}
