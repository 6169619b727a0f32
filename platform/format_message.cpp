#include "platform/format_message.h"

#include <string>

#ifdef _WIN32
#include <windows.h>

#include <array>
#endif

namespace
{

CString FillNumberInserts(const CString& messageTemplate, int number)
{
    const CString insert = u"%1!d!";
    const std::string digits = std::to_string(number);
    const CString decimal(digits.begin(), digits.end());
    CString result = messageTemplate;
    for (size_t at = result.find(insert); at != CString::npos; at = result.find(insert, at + decimal.size()))
        result.replace(at, insert.size(), decimal);
    return result;
}

} // namespace

#ifdef _WIN32

CString FormatMessageNumber(const CString& messageTemplate, int number)
{
    std::array<DWORD_PTR, 1> arguments = {static_cast<DWORD_PTR>(number)};
    std::array<wchar_t, 256> buffer = {};
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, AsWide(messageTemplate), 0, 0,
        buffer.data(), static_cast<DWORD>(buffer.size()), reinterpret_cast<va_list*>(arguments.data()));
    // An empty result would make every line look like a port line, so a
    // failure falls back to filling the inserts by hand.
    if (length == 0)
        return FillNumberInserts(messageTemplate, number);
    return FromWide(buffer.data()).substr(0, length);
}

#else

CString FormatMessageNumber(const CString& messageTemplate, int number)
{
    return FillNumberInserts(messageTemplate, number);
}

#endif
