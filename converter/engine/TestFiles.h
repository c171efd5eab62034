#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

#ifndef _WIN32
/**
 * Runs the work in a child process as the user, with the group and supplementary groups
 * given (the process must be root); the work's result as the child's exit status, or -1
 * when the child could not take the user's identity or did not end by itself. The child
 * has the calling thread only: work that waits on threads the parent started never ends.
 */
int RunAsUser(unsigned uid, unsigned gid, const std::vector<unsigned>& groups,
              const std::function<int()>& work);

/**
 * While it lives, a process that is root acts as an ordinary user (nobody), so that
 * permission bits stop it; a process that is not root stays as it is.
 */
class ActingAsOrdinaryUser {
  public:
    ActingAsOrdinaryUser();
    ~ActingAsOrdinaryUser();
    ActingAsOrdinaryUser(const ActingAsOrdinaryUser&) = delete;
    ActingAsOrdinaryUser& operator=(const ActingAsOrdinaryUser&) = delete;

  private:
    bool root_ = false;
};
#endif

} // namespace veltran::test
