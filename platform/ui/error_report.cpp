#include "platform/ui/error_report.h"

#include <exception>
#include <new>
#include <vector>

#include "platform/file_exception.h"
#include "skirmlet_version.h"

namespace
{

// The longest path Windows has, with its NUL.
constexpr DWORD kLongestPath = 32768;

// The file name of a path without its extension.
CString FileTitleOf(CString path)
{
    const size_t slash = path.find_last_of(u"\\/");
    if (slash != CString::npos)
        path.erase(0, slash + 1);
    const size_t dot = path.rfind(u'.');
    if (dot != CString::npos && dot != 0)
        path.erase(dot);
    return path;
}

} // namespace

CString GetAppName()
{
    // A path that fills the buffer may be cut short, and Windows XP then
    // leaves it without its NUL: only what the call says it wrote is read,
    // and only when the whole path fitted.
    for (const DWORD size : {DWORD{MAX_PATH}, kLongestPath})
    {
        std::vector<wchar_t> path(size);
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0)
            break;
        if (length < size)
            return FileTitleOf(CString(reinterpret_cast<const char16_t*>(path.data()), length));
    }
    return u"" SKIRMLET_NAME;
}

CString DescribeCurrentException()
{
    try
    {
        throw;
    }
    catch (const CFileException& error)
    {
        return error.GetErrorMessage();
    }
    catch (const std::bad_alloc&)
    {
        return u"Out of memory.";
    }
    catch (const std::exception& error)
    {
        return u"An unexpected error occurred: " + FromAnsi(error.what());
    }
    catch (...)
    {
        return u"An unexpected error occurred.";
    }
}

void ReportCurrentException(HWND owner) noexcept
{
    try
    {
        const CString text = DescribeCurrentException();
        const CString title = GetAppName();
        MessageBoxW(owner, AsWide(text), AsWide(title), MB_OK | MB_ICONSTOP);
    }
    catch (...)
    {
        // Building the texts needs memory: say so without any.
        MessageBoxW(owner, L"Out of memory.", nullptr, MB_OK | MB_ICONSTOP);
    }
}
