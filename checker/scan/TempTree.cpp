/*
 * Makes a uniquely named folder under the system temporary directory for each test and writes and
 * reads files in it byte for byte. When the tree is destroyed it gives its folders their owner
 * permissions back and then removes everything.
 */
#include "TempTree.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

namespace quarrin::fixture {

namespace fs = std::filesystem;

TempTree::TempTree() {
    // The clock stamp separates runs; the atomic counter separates trees made within one tick,
    // from any thread.
    static std::atomic<int> counter = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root_ = fs::temp_directory_path() /
            ("quarrin-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(root_);
}

TempTree::~TempTree() {
    // Tests take permissions away to make unreadable folders; give them back to remove them.
    std::error_code error;
    // The error_code overloads keep the destructor from throwing; any error simply ends the loop.
    for (auto it = fs::recursive_directory_iterator(
             root_, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // symlink_status judges the entry itself, so a link to a folder is not followed and its
        // target keeps its permissions.
        if (it->symlink_status(error).type() == fs::file_type::directory)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
}

PathText TempTree::RootText() const {
    return root_.native() + Separator;
}

fs::path TempTree::Path(const std::string& relative) const {
    // make_preferred turns the tests' '/' into the platform's separator.
    return root_ / fs::path(relative).make_preferred();
}

fs::path TempTree::Write(const std::string& relative, const std::string& bytes) {
    const fs::path file = Path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

fs::path TempTree::MakeFolder(const std::string& relative) {
    const fs::path folder = Path(relative);
    fs::create_directories(folder);
    return folder;
}

std::string TempTree::Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace quarrin::fixture
