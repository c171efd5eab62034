/*
 * Helpers for the engine's tests. TempFolder creates a uniquely named folder under the system
 * temporary path and removes it, with its contents, on destruction. Plain helpers read and write
 * whole files as bytes. On POSIX systems, RunAsUser runs work in a forked child under another
 * identity, and ActingAsOrdinaryUser switches the effective ids of a root process to nobody for
 * its lifetime.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace veltran::test {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device random;
    // create_directory returns false when the name already exists, so a taken name just costs one
    // of the 16 tries.
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("veltran-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
        }
    }
    if (path_.empty()) {
        throw std::runtime_error("no temporary folder");
    }
}

TempFolder::~TempFolder() {
    std::error_code error;
    // Tests may leave read-only folders behind; open them up so they can go.
    for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
        if (entry.is_directory(error)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

std::set<std::string> TempFolder::Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

bool IgnoresPermissions() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

#ifndef _WIN32
int RunAsUser(unsigned uid, unsigned gid, const std::vector<unsigned>& groups,
              const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::vector<gid_t> list(groups.begin(), groups.end());
        // Order matters: groups and gid must change while still root, because after setresuid
        // drops root they can no longer be changed.
        if (::setgroups(list.size(), list.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0) {
            ::_exit(255);
        }
        ::_exit(work());
    }
    int status = 0;
    // Gives -1 when fork or waitpid failed or a signal ended the child; work that itself returns
    // 255 also reads as -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

namespace {
constexpr uid_t Nobody = 65534;
}

ActingAsOrdinaryUser::ActingAsOrdinaryUser() : root_(::geteuid() == 0) {
    // The group goes first: once the effective uid is nobody, setegid would be refused.
    if (root_ && (::setegid(Nobody) != 0 || ::seteuid(Nobody) != 0)) {
        throw std::runtime_error("cannot act as an ordinary user");
    }
}

ActingAsOrdinaryUser::~ActingAsOrdinaryUser() {
    if (root_) {
        // The uid comes back first, since only an effective uid of 0 may set the group back to 0.
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
}
#endif

std::string Repeat(std::string_view bytes, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) {
        repeated += bytes;
    }
    return repeated;
}

} // namespace veltran::test
