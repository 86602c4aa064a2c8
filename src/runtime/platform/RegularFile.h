#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/platform/FileDescriptor.h"

namespace rt {

// How the game opens the files of its data and config folders: never following a symbolic link,
// never waiting on a FIFO or a device planted under a file's name, and refusing anything that is
// not a regular file. A refusal leaves errno set (ELOOP for a link, EINVAL for anything else that
// is not a regular file).

// Opens `path` with `flags` (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, ...) and the safe flags
// added. The descriptor is invalid on failure.
[[nodiscard]] FileDescriptor OpenRegularFile(const std::filesystem::path& path, int flags,
                                             mode_t mode = 0644);

// The whole file, or nothing when it cannot be opened as above, cannot be read or holds more
// than `maxBytes`.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::filesystem::path& path,
                                                         std::size_t maxBytes);

// Whether nothing at all is at `path`, or a regular file (a link is not followed to find out).
// For files that a library opens itself, checked just before it does.
[[nodiscard]] bool IsRegularFileOrAbsent(const std::filesystem::path& path);

}  // namespace rt
