#include "tests/support/file_test_fixture.h"

#include "netplay_settings/netplay_port.h"

CString ScratchFolderTest::FullPathOf(const std::string& name) const
{
    return (Folder() / name).u16string();
}

CFileException UpdateExpectingError(const CString& value)
{
    return ExpectFileError([&] { SetNetplayPort(value); });
}
