#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

// Small files in a fresh temporary folder for the engine's tests.
namespace veltran::test {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    /** The names in the folder, hidden ones included. */
    std::set<std::string> Names() const;

  private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& file);

/** The bytes count times over, for contents long enough to cross a boundary. */
std::string Repeat(std::string_view bytes, int count);

/** Permission bits do not stop this process (root). */
bool IgnoresPermissions();

} // namespace veltran::test
