#pragma once

#include <QString>

#include <filesystem>

namespace veltran {

/**
 * A path as the user reads it. Names the file system keeps in another charset than UTF-8
 * are mostly GBK on the sites this program is for, so they show as GB18030 text rather
 * than as replacement marks. The text may not lead back to the path: keep the path.
 */
QString DisplayPathText(const std::filesystem::path& path);

} // namespace veltran
