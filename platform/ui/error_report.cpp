#include "platform/ui/error_report.h"

#include <exception>
#include <new>

#include "platform/file_exception.h"

CString GetAppName()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString name = FromWide(path).substr(0, length);
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != CString::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != CString::npos && dot != 0)
        name.erase(dot);
    return name;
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
