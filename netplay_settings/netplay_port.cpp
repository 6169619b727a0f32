#include "netplay_settings/netplay_port.h"

#include "netplay_settings/utf16_file.h"
#include "platform/format_message.h"

void SetNetplayPort(const CString& value)
{
    const CString keyPrefix = FormatMessageNumber(u"%1!d!=", kPortKey);
    CUTF16File langFile(kLangFile, CFile::modeRead);
    CUTF16File tempFile(kLangTempFile, CFile::modeCreate | CFile::modeWrite);
    langFile.CopyLines(tempFile, keyPrefix, keyPrefix + value);
    langFile.Close();
    // The copy is on disk before it takes the file's place, so that whatever
    // happens the file holds either its old content or the whole new one.
    tempFile.Flush();
    tempFile.Close();
    CFile::RenameOver(kLangTempFile, kLangFile);
}
