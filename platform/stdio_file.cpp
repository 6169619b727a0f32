#include "platform/stdio_file.h"

namespace
{

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
// Text mode treats Ctrl+Z as the end of the text, whatever follows it.
constexpr uint8_t kEndOfText = 0x1A;

} // namespace

bool CStdioFile::ReadString(CString& line)
{
    line.clear();
    uint8_t byte = 0;
    // The end-of-text byte is only ever looked at, never consumed, so every
    // later call stops at it too.
    if (!PeekByte(byte) || byte == kEndOfText)
        return false;
    while (PeekByte(byte) && byte != kEndOfText)
    {
        SkipByte();
        if (byte == kLineFeed)
            return true;
        uint8_t next = 0;
        if (byte == kCarriageReturn && PeekByte(next) && next == kLineFeed)
        {
            SkipByte();
            return true;
        }
        line.push_back(static_cast<char16_t>(byte));
    }
    return true;
}
