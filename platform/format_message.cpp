/*
 * Formats templates whose only insert is a number. On Windows this goes through FormatMessageW
 * with a one-entry argument array, and falls back to plain text replacement when that call fails.
 * Elsewhere only the replacement is used.
 */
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
    const std::string digits = std::to_string(number);
    // std::to_string gives the signed decimal form, for example -42 becomes "-42", and its ASCII
    // characters widen one by one into UTF-16 code units.
    return ReplaceAll(messageTemplate, u"%1!d!", CString(digits.begin(), digits.end()));
}

} // namespace

#ifdef _WIN32

CString FormatMessageNumber(const CString& messageTemplate, int number)
{
    // With FORMAT_MESSAGE_ARGUMENT_ARRAY, %1 reads the first entry of this array, so the number
    // sits there widened to DWORD_PTR.
    std::array<DWORD_PTR, 1> arguments = {static_cast<DWORD_PTR>(number)};
    std::array<wchar_t, 256> buffer = {};
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, AsWide(messageTemplate), 0, 0,
        buffer.data(), static_cast<DWORD>(buffer.size()), reinterpret_cast<va_list*>(arguments.data()));
    // A failed call must not hand back an empty text: fill the inserts by hand.
    if (length == 0)
        return FillNumberInserts(messageTemplate, number);
    // The length returned excludes the terminating NUL, so the substring keeps exactly the
    // formatted characters.
    return FromWide(buffer.data()).substr(0, length);
}

#else

CString FormatMessageNumber(const CString& messageTemplate, int number)
{
    return FillNumberInserts(messageTemplate, number);
}

#endif
