#pragma once
// The open-file dialog. Between runs it keeps the filter chosen last and the first
// file of the last choice, and opens with them again.

#include "Classes.h"
#include "Peers.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

enum class TOpenOption : std::uint8_t { ofAllowMultiSelect, ofFileMustExist, ofEnableSizing };
using TOpenOptions = std::set<TOpenOption>;

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;

    TOpenOptions Options;
    // Name and pattern pairs joined by bars: "All|*.*|Icons|*.ico".
    std::string Filter;
    // 1-based; after a confirmation, the filter the user chose last.
    int FilterIndex = 1;
    // After a confirmation, the first chosen file; shown in the name box next time.
    std::string FileName;

    // Shows the dialog; true when the user confirmed.
    bool Execute();
    // The chosen files' full paths, in the dialog's order.
    const std::vector<std::string>& Files() const { return files_; }
    // Chosen names that match no single name on disk, as the dialog showed them.
    const std::vector<std::string>& Unresolved() const { return unresolved_; }

private:
    std::unique_ptr<OpenDialogPeer> peer_;
    std::vector<std::string> files_;
    std::vector<std::string> unresolved_;
};

// The filter text taken apart into its entries; a name without a pattern is dropped.
std::vector<FileFilter> ParseFilter(const std::string& filter);
