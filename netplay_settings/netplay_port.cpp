#include "netplay_settings/netplay_port.h"

#include "netplay_settings/utf16_file.h"
#include "platform/format_message.h"

namespace
{

const CString kLineBreak = u"\r\n";

bool StartsWith(const CString& text, const CString& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

void CopyLinesSettingPort(CUTF16File& source, CUTF16File& copy, const CString& keyPrefix,
                          const CString& value)
{
    CString line;
    while (source.ReadString(line))
    {
        if (StartsWith(line, keyPrefix))
            copy.WriteUnicodeString(keyPrefix + value);
        else
            copy.WriteUnicodeString(line);
        copy.WriteUnicodeString(kLineBreak);
    }
}

} // namespace

void SetNetplayPort(const CString& value)
{
    const CString keyPrefix = FormatMessageNumber(u"%1!d!=", kPortKey);
    CUTF16File langFile(kLangFile, CFile::modeRead);
    CUTF16File tempFile(kLangTempFile, CFile::modeCreate | CFile::modeWrite);
    CopyLinesSettingPort(langFile, tempFile, keyPrefix, value);
    langFile.Close();
    // The copy is on disk before it takes the file's place, so that whatever
    // happens the file holds either its old content or the whole new one.
    tempFile.Flush();
    tempFile.Close();
    CFile::RenameOver(kLangTempFile, kLangFile);
}
