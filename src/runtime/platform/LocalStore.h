#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace rt {

// One named key/value store: the file NAME.json in the data dir, a JSON object of key -> value.
// Writes are atomic (temporary file, fsync, rename, fsync of the folder) and keep the previous good
// file as NAME.json.bak, which is read when NAME.json is missing or unreadable. A store whose files
// are both unreadable starts empty; nothing here throws on bad files.
//
// Unreadable means: missing, not a regular file, over 16 MiB, nested deeper than 256 brackets,
// not JSON, or JSON that is not an object. The backup is replaced only by a main file that reads
// well, so a damaged NAME.json never overwrites a good backup, and NAME.json is never absent
// during a write (the backup is a hard link, or a copy where links are not supported). flush()
// creates the folder when it is missing. The name is used as a plain file name.
class LocalStore {
 public:
  LocalStore(std::filesystem::path directory, std::string name);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] std::optional<nlohmann::json> get(const std::string& key) const;
  void set(const std::string& key, nlohmann::json value);
  void remove(const std::string& key);
  // Writes the store to disk at once. Returns false (and keeps the old files) when it cannot.
  bool flush();

  [[nodiscard]] std::filesystem::path mainPath() const;
  [[nodiscard]] std::filesystem::path backupPath() const;

 private:
  void load();
  std::filesystem::path directory_;
  std::string name_;
  nlohmann::json data_;
};

// The stores of one data dir, opened on first use by name.
class LocalStores {
 public:
  explicit LocalStores(std::filesystem::path directory);
  LocalStore& store(const std::string& name);
  [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
  std::map<std::string, std::unique_ptr<LocalStore>> stores_;
};

}  // namespace rt
