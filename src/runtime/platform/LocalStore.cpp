#include "runtime/platform/LocalStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <utility>

#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/FileDescriptor.h"
#include "runtime/platform/RegularFile.h"

namespace rt {

namespace {

// Past these a file is treated as unreadable rather than parsed: a store is a few kilobytes, and
// the parser recurses once per nesting level.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxNesting = 256;

// The text's JSON object, or nothing when it is too deep, not JSON or not an object.
std::optional<nlohmann::json> ParseObject(std::string_view text) {
  auto parsed = ParseBoundedJson(text, kMaxNesting);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

std::optional<nlohmann::json> ReadObject(const std::filesystem::path& path) {
  std::optional<std::string> text = ReadRegularFile(path, kMaxFileBytes);
  if (!text) return std::nullopt;
  return ParseObject(*text);
}

// Whether anything at all (a link not followed) is at the path.
bool Exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The writes of one flush, each through the store's calls.
class Writer {
 public:
  explicit Writer(FileCalls& calls) : calls_(calls) {}

  // Writes a new file with the bytes and makes them durable before the caller renames it. Whatever
  // was left under the name (a write cut short, or anything planted there) goes first.
  bool writeDurably(const std::filesystem::path& path, std::string_view bytes) {
    ::unlink(path.c_str());
    FileDescriptor file(calls_.open(
        path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!file.valid()) return false;
    const bool written = writeAll(file.get(), bytes) && sync(file.get());
    return file.close() && written;
  }

  // Gives the backup name to the current main file's contents. A hard link keeps NAME.json in
  // place throughout and costs no copy; file systems without links get a durable copy instead.
  bool makeBackup(const std::filesystem::path& mainPath, const std::filesystem::path& backupPath,
                  const std::string& mainText) {
    std::filesystem::path staging = backupPath;
    staging += ".tmp";
    ::unlink(staging.c_str());
    if (calls_.link(mainPath.c_str(), staging.c_str()) != 0 && !writeDurably(staging, mainText)) {
      ::unlink(staging.c_str());
      return false;
    }
    return rename(staging, backupPath);
  }

  // Renames, and takes the source away when that fails.
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (calls_.rename(from.c_str(), to.c_str()) == 0) return true;
    ::unlink(from.c_str());
    return false;
  }

  void syncDirectory(const std::filesystem::path& directory) {
    FileDescriptor folder(calls_.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    // Some file systems refuse to sync a folder; the rename has happened either way.
    if (folder.valid()) sync(folder.get());
  }

 private:
  bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = calls_.write(fd, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  }

  bool sync(int fd) {
    while (calls_.fsync(fd) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

  FileCalls& calls_;
};

}  // namespace

LocalStore::LocalStore(std::filesystem::path directory, std::string name, KeptAsideFiles* keptAside,
                       FileCalls* calls)
    : directory_(std::move(directory)),
      name_(std::move(name)),
      data_(nlohmann::json::object()),
      keptAside_(keptAside != nullptr ? keptAside : &ownKeptAside_),
      calls_(calls != nullptr ? calls : &FileCalls::System()) {
  load();
}

std::filesystem::path LocalStore::mainPath() const {
  return directory_ / (name_ + ".json");
}

std::filesystem::path LocalStore::backupPath() const {
  return directory_ / (name_ + ".json.bak");
}

void LocalStore::load() {
  data_ = nlohmann::json::object();
  readFrom_.clear();
  if (auto main = ReadObject(mainPath())) {
    data_ = std::move(*main);
    readFrom_ = mainPath();
    return;
  }
  // Out of the way of the next write, and kept for the player.
  if (Exists(mainPath())) keptAside_->moveAside(mainPath());
  if (auto backup = ReadObject(backupPath())) {
    data_ = std::move(*backup);
    readFrom_ = backupPath();
    return;
  }
  if (Exists(backupPath())) keptAside_->moveAside(backupPath());
}

std::optional<std::filesystem::path> LocalStore::keepCopyAside() {
  if (readFrom_.empty()) return std::nullopt;
  return keptAside_->copyAside(readFrom_);
}

std::optional<nlohmann::json> LocalStore::get(const std::string& key) const {
  const auto found = data_.find(key);
  if (found == data_.end()) return std::nullopt;
  return *found;
}

void LocalStore::set(const std::string& key, nlohmann::json value) {
  data_[key] = std::move(value);
}

void LocalStore::remove(const std::string& key) {
  data_.erase(key);
}

bool LocalStore::flush() {
  std::error_code error;
  std::filesystem::create_directories(directory_, error);
  if (error) return false;

  // Text that is not valid UTF-8 is written with replacement characters instead of throwing.
  const std::string text =
      data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // A file this big would be refused when read back; keep the old one instead.
  if (text.size() > kMaxFileBytes) return false;
  Writer writer(*calls_);
  std::filesystem::path temporary = mainPath();
  temporary += ".tmp";
  if (!writer.writeDurably(temporary, text)) {
    ::unlink(temporary.c_str());
    return false;
  }

  // Only a good file becomes the backup, so a damaged NAME.json never replaces a good backup.
  // When making the backup fails the write still goes ahead: the new data matters more.
  if (std::optional<std::string> current = ReadRegularFile(mainPath(), kMaxFileBytes)) {
    if (ParseObject(*current)) writer.makeBackup(mainPath(), backupPath(), *current);
  }

  if (!writer.rename(temporary, mainPath())) return false;
  readFrom_ = mainPath();
  writer.syncDirectory(directory_);
  return true;
}

LocalStores::LocalStores(std::filesystem::path directory) : directory_(std::move(directory)) {}

LocalStore& LocalStores::store(const std::string& name) {
  auto found = stores_.find(name);
  if (found == stores_.end()) {
    found =
        stores_.emplace(name, std::make_unique<LocalStore>(directory_, name, &keptAside_, calls_))
            .first;
  }
  return *found->second;
}

void LocalStores::useFileCalls(FileCalls& calls) {
  calls_ = &calls;
  for (auto& [name, store] : stores_) store->useFileCalls(calls);
}

}  // namespace rt
