#include "Dialogs.h"

#include "Controls.h"

// A dialog owned by a window opens over it.
TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner)
{
    if (Backend* backend = CurrentBackend()) {
        auto* window = dynamic_cast<TControlParent*>(owner);
        peer_ = backend->CreateOpenDialog(*this, window ? window->PeerForControls() : nullptr);
    }
}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute()
{
    if (!peer_)
        return false;
    OpenRequest request;
    request.fileName = FileName;
    request.filters = ParseFilter(Filter);
    request.filterIndex = FilterIndex;
    request.allowMultiSelect = Options.contains(TOpenOption::ofAllowMultiSelect);
    request.fileMustExist = Options.contains(TOpenOption::ofFileMustExist);
    request.enableSizing = Options.contains(TOpenOption::ofEnableSizing);
    OpenResult result = peer_->Run(request);
    if (!result.confirmed || (result.files.empty() && result.unresolved.empty()))
        return false;
    files_ = std::move(result.files);
    unresolved_ = std::move(result.unresolved);
    if (!files_.empty())
        FileName = files_.front();
    FilterIndex = result.filterIndex;
    return true;
}

std::vector<FileFilter> ParseFilter(const std::string& filter)
{
    std::vector<FileFilter> filters;
    std::size_t start = 0;
    std::vector<std::string> parts;
    while (start <= filter.size() && !filter.empty()) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        filters.push_back({parts[i], parts[i + 1]});
    return filters;
}
