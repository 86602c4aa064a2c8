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

namespace rt {

namespace {

// Past these a file is treated as unreadable rather than parsed: a store is a few kilobytes, and
// the parser recurses once per nesting level.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxNesting = 256;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  bool close() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path) {
  // O_NONBLOCK so that a FIFO planted under the store's name cannot hang the game.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) return std::nullopt;

  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // The file may grow after fstat; the cap holds for what is actually read.
    if (text.size() + static_cast<std::size_t>(got) > kMaxFileBytes) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// The text's JSON object, or nothing when it is too deep, not JSON or not an object.
std::optional<nlohmann::json> ParseObject(std::string_view text) {
  auto parsed = ParseBoundedJson(text, kMaxNesting);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

std::optional<nlohmann::json> ReadObject(const std::filesystem::path& path) {
  std::optional<std::string> text = ReadSmallRegularFile(path);
  if (!text) return std::nullopt;
  return ParseObject(*text);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool SyncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Writes a new file with the bytes and makes them durable before the caller renames it.
bool WriteDurably(const std::filesystem::path& path, std::string_view bytes) {
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!file.valid()) return false;
  const bool written = WriteAll(file.get(), bytes) && SyncFile(file.get());
  return file.close() && written;
}

// Gives the backup name to the current main file's contents. A hard link keeps NAME.json in
// place throughout and costs no copy; file systems without links get a durable copy instead.
bool MakeBackup(const std::filesystem::path& mainPath, const std::filesystem::path& backupPath,
                const std::string& mainText) {
  std::filesystem::path staging = backupPath;
  staging += ".tmp";
  ::unlink(staging.c_str());
  if (::link(mainPath.c_str(), staging.c_str()) != 0 && !WriteDurably(staging, mainText)) {
    ::unlink(staging.c_str());
    return false;
  }
  if (::rename(staging.c_str(), backupPath.c_str()) != 0) {
    ::unlink(staging.c_str());
    return false;
  }
  return true;
}

void SyncDirectory(const std::filesystem::path& directory) {
  FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems refuse to sync a folder; the rename has happened either way.
  if (folder.valid()) SyncFile(folder.get());
}

}  // namespace

LocalStore::LocalStore(std::filesystem::path directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)), data_(nlohmann::json::object()) {
  load();
}

std::filesystem::path LocalStore::mainPath() const {
  return directory_ / (name_ + ".json");
}

std::filesystem::path LocalStore::backupPath() const {
  return directory_ / (name_ + ".json.bak");
}

void LocalStore::load() {
  if (auto main = ReadObject(mainPath())) {
    data_ = std::move(*main);
  } else if (auto backup = ReadObject(backupPath())) {
    data_ = std::move(*backup);
  } else {
    data_ = nlohmann::json::object();
  }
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
  std::filesystem::path temporary = mainPath();
  temporary += ".tmp";
  if (!WriteDurably(temporary, text)) {
    ::unlink(temporary.c_str());
    return false;
  }

  // Only a good file becomes the backup, so a damaged NAME.json never replaces a good backup.
  // When making the backup fails the write still goes ahead: the new data matters more.
  if (std::optional<std::string> current = ReadSmallRegularFile(mainPath())) {
    if (ParseObject(*current)) MakeBackup(mainPath(), backupPath(), *current);
  }

  if (::rename(temporary.c_str(), mainPath().c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncDirectory(directory_);
  return true;
}

LocalStores::LocalStores(std::filesystem::path directory) : directory_(std::move(directory)) {}

LocalStore& LocalStores::store(const std::string& name) {
  auto found = stores_.find(name);
  if (found == stores_.end()) {
    found = stores_.emplace(name, std::make_unique<LocalStore>(directory_, name)).first;
  }
  return *found->second;
}

}  // namespace rt
