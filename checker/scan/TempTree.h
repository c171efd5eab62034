#pragma once

#include "PathText.h"

#include <filesystem>
#include <string>

namespace quarrin::fixture {

/** A folder tree made for one test in the temporary directory and removed afterwards. */
class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    /** The root as a folder text: ending with a separator. */
    PathText RootText() const;
    std::filesystem::path Path(const std::string& relative) const;
    PathText Text(const std::string& relative) const { return Path(relative).native(); }

    /** Writes a file, making its folders; returns its path. */
    std::filesystem::path Write(const std::string& relative, const std::string& bytes);
    std::filesystem::path MakeFolder(const std::string& relative);
    std::string Read(const std::string& relative) const;

  private:
    std::filesystem::path root_;
};

inline const std::string Bom = "\xEF\xBB\xBF";

} // namespace quarrin::fixture
