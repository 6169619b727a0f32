// A fresh empty folder made the working directory for as long as the object
// lives. Needs no test framework: the tests, the fuzzer and the benchmarks
// share it.
#pragma once

#include <filesystem>
#include <string>

class CScratchFolder
{
public:
    // Made under base, named namePrefix and a random number.
    explicit CScratchFolder(const std::string& namePrefix,
                            const std::filesystem::path& base = std::filesystem::temp_directory_path());
    // The previous working directory comes back and the folder is removed.
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    // As the system reports it: the base may be reached through a link.
    const std::filesystem::path& Path() const { return m_folder; }

private:
    std::filesystem::path m_previousFolder;
    std::filesystem::path m_folder;
};
