#include "tests/support/scratch_folder.h"

#include <random>

#include "netplay_settings/netplay_port.h"

namespace fs = std::filesystem;

namespace
{

fs::path MakeFreshFolder()
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (;;)
    {
        const fs::path candidate =
            fs::temp_directory_path() / ("skirmlet-netplay-" + std::to_string(random()));
        if (fs::create_directory(candidate))
            return candidate;
    }
}

} // namespace

ScratchFolderTest::ScratchFolderTest() : m_folder(MakeFreshFolder()), m_previousFolder(fs::current_path())
{
    fs::current_path(m_folder);
    // Resolved as the system reports it (the temp folder may be reached by a link).
    m_folder = fs::current_path();
}

ScratchFolderTest::~ScratchFolderTest()
{
    std::error_code ignored;
    fs::current_path(m_previousFolder, ignored);
    fs::remove_all(m_folder, ignored);
}

CString ScratchFolderTest::FullPathOf(const std::string& name) const
{
    return (m_folder / name).u16string();
}

CFileException UpdateExpectingError(const CString& value)
{
    return ExpectFileError([&] { SetNetplayPort(value); });
}
