#include "Win32OpenDialog.h"

#include "OpenFileNames.h"
#include "WideText.h"

#include <commdlg.h>

#include <vector>

namespace win32 {
namespace {

// Room for the names of a large selection from the start; the hook grows it further.
constexpr std::size_t StartCapacity = 1 << 16;

struct Names {
    std::vector<wchar_t> buffer;
};

// Keeps lpstrFile large enough for whatever is selected or typed: at every change of
// the selection, and once more when the user confirms, the folder and the names
// shown are measured and the buffer regrown before the dialog writes into it.
UINT_PTR CALLBACK GrowNames(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return 0;
    const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
    if (notify->hdr.code != CDN_SELCHANGE && notify->hdr.code != CDN_FILEOK)
        return 0;
    HWND dialog = GetParent(hook);
    const LRESULT spec = SendMessageW(dialog, CDM_GETSPEC, 0, 0);
    const LRESULT folder = SendMessageW(dialog, CDM_GETFOLDERPATH, 0, 0);
    if (spec < 0 || folder < 0)
        return 0;
    // Quoted names lose their quotes and spaces; a NUL per name and two at the end.
    const std::size_t needed = static_cast<std::size_t>(spec + folder) + 16;
    OPENFILENAMEW* ofn = notify->lpOFN;
    if (needed > ofn->nMaxFile) {
        auto* names = reinterpret_cast<Names*>(ofn->lCustData);
        names->buffer.assign(needed * 2, L'\0');
        ofn->lpstrFile = names->buffer.data();
        ofn->nMaxFile = static_cast<DWORD>(names->buffer.size());
    }
    return 0;
}

} // namespace

OpenResult Win32OpenDialog::Run(const OpenRequest& request)
{
    Names names;
    const std::wstring first = Wide(request.fileName);
    names.buffer.assign(std::max(StartCapacity, first.size() + 1), L'\0');
    first.copy(names.buffer.data(), first.size());
    const std::wstring filters = PackFilters(request.filters);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = request.filters.empty() ? nullptr : filters.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(request.filterIndex);
    ofn.lpstrFile = names.buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(names.buffer.size());
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
    if (request.allowMultiSelect)
        ofn.Flags |= OFN_ALLOWMULTISELECT;
    if (request.fileMustExist)
        ofn.Flags |= OFN_FILEMUSTEXIST;
    if (request.enableSizing)
        ofn.Flags |= OFN_ENABLESIZING;
    ofn.lpfnHook = GrowNames;
    ofn.lCustData = reinterpret_cast<LPARAM>(&names);

    OpenResult result;
    result.filterIndex = request.filterIndex;
    if (!GetOpenFileNameW(&ofn))
        return result;
    result.confirmed = true;
    result.filterIndex = static_cast<int>(ofn.nFilterIndex);
    for (const std::wstring& path : UnpackFileNames(ofn.lpstrFile, ofn.nMaxFile))
        result.files.push_back(Utf8(path));
    return result;
}

} // namespace win32
