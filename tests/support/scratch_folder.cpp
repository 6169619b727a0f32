#include "tests/support/scratch_folder.h"

#include <random>

namespace fs = std::filesystem;

namespace
{

fs::path MakeFreshFolder(const std::string& namePrefix, const fs::path& base)
{
    std::random_device seed;
    std::mt19937 random(seed());
    fs::create_directories(base);
    for (;;)
    {
        const fs::path candidate = base / (namePrefix + std::to_string(random()));
        if (fs::create_directory(candidate))
            return candidate;
    }
}

} // namespace

CScratchFolder::CScratchFolder(const std::string& namePrefix, const fs::path& base)
    : m_previousFolder(fs::current_path()),
      m_folder(MakeFreshFolder(namePrefix, base))
{
    fs::current_path(m_folder);
    m_folder = fs::current_path();
}

CScratchFolder::~CScratchFolder()
{
    std::error_code ignored;
    fs::current_path(m_previousFolder, ignored);
    fs::remove_all(m_folder, ignored);
}
