#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/platform/FileCalls.h"
#include "runtime/platform/KeptAsideFiles.h"

namespace rt {

// One named key/value store: the file NAME.json in the data dir, a JSON object of key -> value.
// Writes are atomic (temporary file, fsync, rename, fsync of the folder) and keep the previous good
// file as NAME.json.bak, which is read when NAME.json is missing or unreadable. A store whose files
// are both unreadable starts empty; nothing here throws on bad files.
//
// Unreadable means: not a regular file (a link is not followed), over 16 MiB, nested deeper than
// 256 brackets, not JSON, or JSON that is not an object. An unreadable file is never lost: it is
// moved aside at once under a kept name (KeptAsideFiles). The backup is replaced only by a main
// file that reads well, so a damaged NAME.json never overwrites a good backup, and NAME.json is
// never absent during a write (the backup is a hard link, or a copy where links are not
// supported). flush() creates the folder when it is missing. The name is used as a plain file
// name.
class LocalStore {
 public:
  // `keptAside` hears of every file kept aside, `calls` makes the writes; both are the store's
  // own (unreported, real calls) when not given, and must outlive the store when given.
  LocalStore(std::filesystem::path directory, std::string name, KeptAsideFiles* keptAside = nullptr,
             FileCalls* calls = nullptr);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] std::optional<nlohmann::json> get(const std::string& key) const;
  void set(const std::string& key, nlohmann::json value);
  void remove(const std::string& key);
  // Writes the store to disk at once. Returns false (and keeps the old files) when it cannot.
  bool flush();
  // Keeps a copy of the file the store was read from under a kept name, for a value in it that
  // its user could not make sense of: the next flush would write over it. The copy's path, or
  // nothing when the store came from no file or no copy could be made.
  std::optional<std::filesystem::path> keepCopyAside();
  void useFileCalls(FileCalls& calls) { calls_ = &calls; }

  [[nodiscard]] std::filesystem::path mainPath() const;
  [[nodiscard]] std::filesystem::path backupPath() const;

 private:
  void load();
  std::filesystem::path directory_;
  std::string name_;
  nlohmann::json data_;
  // The file data_ was read from; empty when the store started empty.
  std::filesystem::path readFrom_;
  KeptAsideFiles ownKeptAside_;
  KeptAsideFiles* keptAside_;
  FileCalls* calls_;
};

// The stores of one data dir, opened on first use by name.
class LocalStores {
 public:
  explicit LocalStores(std::filesystem::path directory);
  LocalStore& store(const std::string& name);
  [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }
  // The files of this folder kept aside since the last call (see KeptAsideFiles).
  [[nodiscard]] std::vector<std::filesystem::path> takeNewlyKeptAside() {
    return keptAside_.takeNew();
  }
  KeptAsideFiles& keptAside() { return keptAside_; }
  // The calls every store of the folder writes with from now on.
  void useFileCalls(FileCalls& calls);

 private:
  std::filesystem::path directory_;
  KeptAsideFiles keptAside_;
  FileCalls* calls_ = &FileCalls::System();
  std::map<std::string, std::unique_ptr<LocalStore>> stores_;
};

}  // namespace rt
