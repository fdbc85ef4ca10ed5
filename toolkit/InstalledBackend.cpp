#include "InstalledBackend.h"

namespace {
Backend* installedBackend = nullptr;
} // namespace

void SetBackend(Backend* backend)
{
    installedBackend = backend;
}

Backend* CurrentBackend()
{
    return installedBackend;
}
