#pragma once
// Where an exception goes that escapes an event handler or a window's message: the
// application installs the sink that shows it, and input processing goes on.

#include <functional>
#include <string>

using TExceptionSink = std::function<void(const std::string& message)>;

// An empty sink drops what escapes.
void SetExceptionSink(TExceptionSink sink);

// Gives the exception being handled to the sink. Call it only inside a catch block.
void ReportCurrentException() noexcept;
