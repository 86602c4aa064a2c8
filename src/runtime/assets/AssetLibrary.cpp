#include "runtime/assets/AssetLibrary.h"

// Loading runs as a list of tasks, each a step of loadSome: load one art file, build the entries
// of one clip or screen manifest, link the entries (sub-clips that exist, no clip inside itself)
// and publish them, register the recipes of one sound file, collect one rendered sound. The
// sounds are rendered on worker threads as soon as beginLoading has read their recipes, before it
// reads the manifests, so that they render while the rest loads; each depends on its recipe
// alone, so the samples are those of a render on one thread.
// beginLoading reads and parses every manifest first, so that the art to load and the length of
// every sound, and so the total of the progress, are known before the first step.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "runtime/assets/AssetCatalog.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/ClipManifest.h"
#include "runtime/assets/SoundRecipe.h"
#include "runtime/assets/Synthesizer.h"
#include "runtime/assets/TimelineBuilder.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Timeline.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/ThreadNumbers.h"
#include "runtime/render/SvgDocument.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// How long a step waits for a sound that is not rendered yet before it hands back to the caller.
constexpr auto kSoundWait = std::chrono::milliseconds(2);
// At most this many threads read the art (each thread costs address space, which a replay of a
// proof has little of).
constexpr std::size_t kMaxArtThreads = 4;
// At most this many threads render sounds.
constexpr unsigned kMaxSoundThreads = 8;
constexpr uint64_t kBytesPerFrame = SoundClip::kChannels * sizeof(int16_t);

// The regular files of `dir` (or, with a recursive Iterator, under it) with that extension,
// sorted.
template <typename Iterator>
std::vector<fs::path> FilesEnding(const fs::path& dir, const char* extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (Iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->path().extension() == extension && it->is_regular_file(typeError)) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<fs::path> JsonFiles(const fs::path& dir) {
  return FilesEnding<fs::directory_iterator>(dir, ".json");
}

bool ReadFile(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return !in.bad();
}

// The SVG files under `dir`, relative to it, as manifests name them.
std::vector<std::string> SvgFilesUnder(const fs::path& dir) {
  std::vector<std::string> files;
  for (const fs::path& file : FilesEnding<fs::recursive_directory_iterator>(dir, ".svg")) {
    files.push_back(file.lexically_relative(dir).generic_string());
  }
  return files;
}

uint64_t FileUnits(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? 1 : std::max<uint64_t>(size, 1);
}

// The cores this process may run on (taskset narrows them), not all the machine has.
unsigned UsableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int usable = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
  return usable > 0 ? static_cast<unsigned>(usable)
                    : std::max(1u, std::thread::hardware_concurrency());
}

// Reads the SVG files of the art folder on worker threads, one file after the other on each,
// while the manifests that name them are read. What a read writes to the debug log is kept with
// it and written to the library's log when the document is taken, so the log reads in the order
// the library takes them. Dropping it waits for the reads under way.
class ArtReads {
 public:
  ArtReads(fs::path dir, std::vector<std::string> files)
      : dir_(std::move(dir)), files_(std::move(files)), reads_(files_.size()) {
    for (auto& read : reads_) futures_.push_back(read.get_future());
    const auto threads = std::min<std::size_t>({UsableCores(), kMaxArtThreads, files_.size()});
    for (std::size_t t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
  }
  ~ArtReads() {
    stop_ = true;
    for (std::thread& worker : workers_) worker.join();
  }
  ArtReads(const ArtReads&) = delete;
  ArtReads& operator=(const ArtReads&) = delete;

  // The document of `file` (relative to the art folder; null when it does not read), when it is
  // one of the files being read; each is taken once.
  std::optional<std::shared_ptr<SvgDocument>> take(const std::string& file, DebugLog& log) {
    const auto found = std::find(files_.begin(), files_.end(), file);
    if (found == files_.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(found - files_.begin());
    if (!futures_[index].valid()) return std::nullopt;
    Read read = futures_[index].get();
    for (const std::string& line : read.log.recentLines()) log.write(line);
    return std::move(read.document);
  }

 private:
  struct Read {
    std::shared_ptr<SvgDocument> document;
    DebugLog log;
  };
  void work() {
    const CNumbersInThisThread cNumbers;
    for (std::size_t index = next_++; !stop_ && index < files_.size(); index = next_++) {
      Read read;
      read.document = SvgDocument::Load(dir_ / files_[index], read.log);
      reads_[index].set_value(std::move(read));
    }
  }

  fs::path dir_;
  std::vector<std::string> files_;
  std::vector<std::promise<Read>> reads_;
  std::vector<std::future<Read>> futures_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> workers_;
};

// Renders recipes on worker threads, first come first served; null recipes give an empty sound.
// A sound asked for before any worker began it is rendered by the thread that asks. Dropping the
// pool stops it after the sounds under way and waits for its threads. Sounds that may play while
// the game is already on screen (`later`) wait until they are let go, and then render only on
// cores that have nothing else to do: before a window's first frame their large buffers would
// only slow it (the threads making it wait on the process's memory map as the buffers are made).
class SoundRenderPool {
 public:
  using Rendered = std::shared_ptr<const SoundClip>;

  SoundRenderPool(std::vector<std::shared_ptr<const SoundRecipe>> recipes, bool later)
      : recipes_(std::move(recipes)),
        claimed_(std::make_unique<std::atomic<bool>[]>(recipes_.size())),
        promises_(recipes_.size()),
        later_(later),
        held_(later) {
    for (auto& promise : promises_) futures_.push_back(promise.get_future().share());
    for (unsigned t = 0; t < ThreadCount(); ++t) workers_.emplace_back([this] { work(); });
  }
  ~SoundRenderPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    letGo_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  SoundRenderPool(const SoundRenderPool&) = delete;
  SoundRenderPool& operator=(const SoundRenderPool&) = delete;

  // The sound of recipe `index` once it is rendered, waiting at most `wait`; the render's error,
  // if it failed, is thrown here.
  std::optional<Rendered> take(std::size_t index, std::chrono::milliseconds wait) {
    const std::shared_future<Rendered>& future = futures_[index];
    if (future.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return future.get();
  }
  // The same, waiting as long as it takes; rendered here when no worker has begun it.
  Rendered take(std::size_t index) {
    render(index);
    return futures_[index].get();
  }
  // Lets held sounds render.
  void letGo() {
    if (letGoOnce_.exchange(true)) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    letGo_.notify_all();
  }

 private:
  static unsigned ThreadCount() { return std::min(UsableCores(), kMaxSoundThreads); }
  void work() {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      letGo_.wait(lock, [this] { return !held_ || stop_; });
    }
    if (later_) {
      // Only when a core has nothing else to do; one that never has leaves the sounds to whoever
      // plays them first.
      const sched_param none{};
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
    }
    for (std::size_t index = next_++; !stop_ && index < recipes_.size(); index = next_++) {
      render(index);
    }
  }
  void render(std::size_t index) {
    if (claimed_[index].exchange(true)) return;
    try {
      promises_[index].set_value(std::make_shared<const SoundClip>(
          recipes_[index] ? Synthesizer::Render(*recipes_[index]) : SoundClip{}));
    } catch (...) {
      promises_[index].set_exception(std::current_exception());
    }
  }

  std::vector<std::shared_ptr<const SoundRecipe>> recipes_;
  std::unique_ptr<std::atomic<bool>[]> claimed_;
  std::vector<std::promise<Rendered>> promises_;
  std::vector<std::shared_future<Rendered>> futures_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  const bool later_;
  std::mutex mutex_;
  std::condition_variable letGo_;
  bool held_;
  std::atomic<bool> letGoOnce_{false};
  std::vector<std::thread> workers_;
};

}  // namespace

struct AssetLibrary::Impl {
  struct Manifest {
    std::string name;  // "clips/bugs.json"
    json doc;          // discarded when unreadable
  };
  struct PendingSound {
    std::string file;
    std::shared_ptr<const SoundRecipe> recipe;
  };
  struct PendingEntry {
    std::string file;
    std::string base;
    std::shared_ptr<Timeline> timeline;
    std::vector<TimelineBuilder::Layer> layers;
  };
  enum class TaskKind { Art, Entries, Link, SoundFile, Sound };
  struct Task {
    TaskKind kind;
    std::size_t index;  // into artFiles, manifests, soundsOfFile or pendingSounds
    uint64_t units;
  };

  Impl(fs::path d, const ClassRegistry& r, DebugLog& l)
      : dir(std::move(d)), registry(r), log(l), catalog(std::make_shared<AssetCatalog>(r, l)) {}

  void problem(const std::string& file, const std::string& entry, const std::string& message) {
    problems.push_back({file, entry, message});
    log.write("assets: " + file + (entry.empty() ? "" : " [" + entry + "]") + ": " + message);
  }

  void begin();
  void step();
  void runTask(const Task& task);
  void loadArt(std::size_t index);
  void buildEntries(const Manifest& manifest);
  void link();
  void registerSounds(std::size_t index);
  void startRenderingSounds();
  void decideRenderedSounds();
  bool renderSound(const Task& task);
  // Ends loading at the first sound still to take: the rest are handed out as they render.
  void leaveSoundsToRender();
  std::shared_ptr<const VectorArt> findArt(const PartRef& ref, std::string& error);
  bool claimName(const std::string& name, const std::string& file);
  struct ReadResult {
    Manifest manifest;
    std::string error;  // empty when it read well
  };
  // Reads and parses one manifest; touches nothing else, so it may run on any thread.
  static ReadResult ReadManifest(const fs::path& dir, const fs::path& path);
  bool readManifest(const fs::path& path, Manifest& out);
  // Keeps what was read, recording its problem.
  bool take(ReadResult read, Manifest& out);

  fs::path dir;
  const ClassRegistry& registry;
  DebugLog& log;
  std::shared_ptr<AssetCatalog> catalog;

  bool begun = false;
  std::vector<Task> tasks;
  std::size_t nextTask = 0;
  uint64_t bytesLoaded = 0;
  uint64_t bytesTotal = 0;

  std::vector<std::string> artFiles;
  std::unique_ptr<ArtReads> artReads;                       // begun with the manifests
  std::map<std::string, std::shared_ptr<SvgDocument>> art;  // null: unreadable
  std::vector<Manifest> manifests;
  std::vector<std::vector<std::size_t>> soundsOfFile;
  std::vector<PendingSound> pendingSounds;
  std::map<std::string, PendingEntry> pending;
  std::map<std::string, std::string> owners;  // class name -> the file that defines it
  std::set<std::string> layerClasses;
  std::set<std::string> baseClasses;

  // Shared with the sounds handed out before their render was done.
  std::shared_ptr<SoundRenderPool> soundRenders;
  std::vector<bool> soundRendered;  // by pendingSounds index
  std::map<std::string, std::shared_ptr<const SoundClip>> sounds;
  // Whether the sounds are left to render later (loadAllButSounds).
  bool soundsLater = false;
  // Sounds left to render after loading (loadAllButSounds): the name's pendingSounds index.
  std::map<std::string, std::size_t> soundsRendering;
  std::vector<Problem> problems;
};

AssetLibrary::Impl::ReadResult AssetLibrary::Impl::ReadManifest(const fs::path& dir,
                                                                const fs::path& path) {
  const CNumbersInThisThread cNumbers;  // it runs on a thread of its own
  ReadResult result;
  result.manifest.name = path.lexically_relative(dir).generic_string();
  std::string text;
  if (!ReadFile(path, text)) {
    result.error = "cannot read the file";
    result.manifest.doc = json::value_t::discarded;
    return result;
  }
  try {
    result.manifest.doc = json::parse(text);
  } catch (const json::parse_error& e) {
    result.error = std::string("malformed JSON: ") + e.what();
    result.manifest.doc = json::value_t::discarded;
  }
  return result;
}

bool AssetLibrary::Impl::readManifest(const fs::path& path, Manifest& out) {
  return take(ReadManifest(dir, path), out);
}

bool AssetLibrary::Impl::take(ReadResult read, Manifest& out) {
  out = std::move(read.manifest);
  if (read.error.empty()) return true;
  problem(out.name, "", read.error);
  return false;
}

void AssetLibrary::Impl::begin() {
  begun = true;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) problem(dir.string(), "", "there is no assets folder here");

  // The sounds first: rendering them takes longest, and it runs on other threads while this one
  // reads the manifests and the art.
  std::vector<Task> soundFileTasks;
  std::vector<Task> soundTasks;
  for (const fs::path& path : JsonFiles(dir / "sounds")) {
    Manifest m;
    const std::size_t fileIndex = soundsOfFile.size();
    soundsOfFile.emplace_back();
    if (readManifest(path, m) && !m.doc.is_object()) {
      problem(m.name, "", "a sound file must be a JSON object of class name -> recipe");
    } else if (m.doc.is_object()) {
      for (const auto& [name, value] : m.doc.items()) {
        if (!name.empty() && name[0] == '_') continue;
        std::vector<std::string> errors;
        std::optional<SoundRecipe> recipe = SoundRecipe::Parse(name, value, errors);
        for (const std::string& e : errors) problem(m.name, name, e);
        if (!recipe) continue;
        soundsOfFile.back().push_back(pendingSounds.size());
        soundTasks.push_back(
            {TaskKind::Sound, pendingSounds.size(), recipe->frameCount() * kBytesPerFrame});
        pendingSounds.push_back({m.name, std::make_shared<const SoundRecipe>(std::move(*recipe))});
      }
    }
    soundFileTasks.push_back({TaskKind::SoundFile, fileIndex, FileUnits(path)});
  }
  startRenderingSounds();

  // The art is read meanwhile on other threads: the manifests name nearly all of it.
  artReads = std::make_unique<ArtReads>(dir / "art", SvgFilesUnder(dir / "art"));

  // The manifests are parsed on threads of their own, one a file, and taken in their order.
  std::vector<fs::path> paths;
  std::vector<std::future<ReadResult>> reads;
  for (const char* folder : {"clips", "screens"}) {
    for (const fs::path& path : JsonFiles(dir / folder)) {
      paths.push_back(path);
      reads.push_back(std::async(std::launch::async, ReadManifest, dir, path));
    }
  }
  std::set<std::string> named;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    Manifest m;
    take(reads[i].get(), m);
    for (std::string& file : ClipManifest::ArtFiles(m.doc)) named.insert(std::move(file));
    tasks.push_back({TaskKind::Entries, manifests.size(), FileUnits(paths[i])});
    manifests.push_back(std::move(m));
  }
  artFiles.assign(named.begin(), named.end());
  std::vector<Task> artTasks;
  for (std::size_t i = 0; i < artFiles.size(); ++i) {
    artTasks.push_back({TaskKind::Art, i, FileUnits(dir / "art" / artFiles[i])});
  }
  // Art first: building an entry looks its parts up.
  tasks.insert(tasks.begin(), artTasks.begin(), artTasks.end());
  tasks.push_back({TaskKind::Link, 0, 1});
  tasks.insert(tasks.end(), soundFileTasks.begin(), soundFileTasks.end());
  tasks.insert(tasks.end(), soundTasks.begin(), soundTasks.end());
  for (const Task& t : tasks) bytesTotal += t.units;
}

void AssetLibrary::Impl::step() {
  if (nextTask >= tasks.size()) return;
  const Task& task = tasks[nextTask];
  try {
    if (task.kind == TaskKind::Sound) {
      if (!renderSound(task)) return;  // more of this sound next step
    } else {
      runTask(task);
    }
  } catch (const std::exception& e) {
    // Nothing in the assets should get here; if something does, the library still loads.
    problem("", "", std::string("loading stopped on an error: ") + e.what());
  }
  bytesLoaded += task.units;
  ++nextTask;
}

void AssetLibrary::Impl::runTask(const Task& task) {
  switch (task.kind) {
    case TaskKind::Art:
      loadArt(task.index);
      break;
    case TaskKind::Entries:
      buildEntries(manifests[task.index]);
      break;
    case TaskKind::Link:
      link();
      break;
    case TaskKind::SoundFile:
      registerSounds(task.index);
      break;
    case TaskKind::Sound:
      break;
  }
}

void AssetLibrary::Impl::loadArt(std::size_t index) {
  const std::string& file = artFiles[index];
  auto read = artReads ? artReads->take(file, log) : std::nullopt;
  art[file] = read ? *std::move(read) : SvgDocument::Load(dir / "art" / file, log);
}

std::shared_ptr<const VectorArt> AssetLibrary::Impl::findArt(const PartRef& ref,
                                                             std::string& error) {
  auto it = art.find(ref.file);
  if (it == art.end())
    it = art.emplace(ref.file, SvgDocument::Load(dir / "art" / ref.file, log)).first;
  const std::string where = "art/" + ref.file;
  if (!it->second) {
    error = where + " is missing or is not a readable SVG";
    return nullptr;
  }
  if (!it->second->hasElement(ref.id)) {
    error = where + " has no element with id '" + ref.id + "'";
    return nullptr;
  }
  auto part = it->second->part(ref.id, ref.pivot);
  if (!part) error = where + " gives no part for id '" + ref.id + "'";
  return part;
}

bool AssetLibrary::Impl::claimName(const std::string& name, const std::string& file) {
  auto [it, fresh] = owners.emplace(name, file);
  if (fresh) return true;
  problem(file, name,
          "the class name is already defined in " + it->second + "; this one is skipped");
  return false;
}

void AssetLibrary::Impl::buildEntries(const Manifest& manifest) {
  if (manifest.doc.is_discarded()) return;
  std::vector<Problem> found;
  std::vector<ClipEntrySpec> specs = ClipManifest::Parse(manifest.doc, manifest.name, found);
  for (const Problem& p : found) problem(p.file, p.entry, p.message);
  const TimelineBuilder::ArtLookup lookup = [this](const PartRef& ref, std::string& error) {
    return findArt(ref, error);
  };
  for (const ClipEntrySpec& spec : specs) {
    if (!claimName(spec.className, manifest.name)) continue;
    std::vector<std::string> errors;
    TimelineBuilder::Result built = TimelineBuilder::Build(spec, lookup, catalog, errors);
    for (const std::string& e : errors) problem(manifest.name, spec.className, e);
    layerClasses.insert(built.classRefs.begin(), built.classRefs.end());
    if (!spec.base.empty()) baseClasses.insert(spec.base);
    pending[spec.className] = {manifest.name, spec.base, std::move(built.timeline),
                               std::move(built.layers)};
  }
}

void AssetLibrary::Impl::link() {
  // Every entry has found its art: what was read and not named goes.
  artReads.reset();
  // Sub-clips that name no entry.
  std::map<std::string, std::vector<bool>> dropped;
  for (auto& [name, entry] : pending) {
    std::vector<bool>& drop = dropped[name];
    drop.assign(entry.layers.size(), false);
    for (std::size_t i = 0; i < entry.layers.size(); ++i) {
      for (const std::string& ref : entry.layers[i].clipRefs) {
        if (pending.contains(ref)) continue;
        problem(entry.file, name,
                entry.layers[i].description + ": there is no clip or screen '" + ref + "'");
        drop[i] = true;
      }
    }
  }

  // A clip that contains itself, directly or through others, would be made forever: the layer
  // that closes the circle is left out. A depth-first walk with its own stack, since a chain of
  // sub-clips may be as long as a manifest makes it.
  enum class Mark { New, Open, Done };
  struct Step {
    const std::string* name;
    PendingEntry* entry;
    std::size_t layer = 0;
    std::size_t ref = 0;
  };
  std::map<std::string, Mark> marks;
  std::vector<Step> path;
  const auto enter = [&](const std::string& name) {
    marks[name] = Mark::Open;
    path.push_back({&pending.find(name)->first, &pending.find(name)->second});
  };
  for (const auto& [start, unused] : pending) {
    if (marks[start] != Mark::New) continue;
    enter(start);
    while (!path.empty()) {
      Step& step = path.back();
      const std::string& name = *step.name;
      std::vector<bool>& drop = dropped[name];
      if (step.layer >= step.entry->layers.size()) {
        marks[name] = Mark::Done;
        path.pop_back();
        continue;
      }
      const std::vector<std::string>& refs = step.entry->layers[step.layer].clipRefs;
      if (drop[step.layer] || step.ref >= refs.size()) {
        ++step.layer;
        step.ref = 0;
        continue;
      }
      const std::string& ref = refs[step.ref++];
      const Mark mark = marks[ref];
      if (mark == Mark::Open) {
        std::string circle;
        auto it =
            std::find_if(path.begin(), path.end(), [&](const Step& s) { return *s.name == ref; });
        for (; it != path.end(); ++it) circle += *it->name + " -> ";
        problem(step.entry->file, name,
                step.entry->layers[step.layer].description + ": the clip would contain itself (" +
                    circle + ref + "); the layer is skipped");
        drop[step.layer] = true;
        ++step.layer;
        step.ref = 0;
      } else if (mark == Mark::New) {
        enter(ref);  // `step` may move with the stack: not used after this
      }
    }
  }

  for (auto& [name, entry] : pending) {
    std::vector<TimelineLayer> kept;
    const std::vector<bool>& drop = dropped[name];
    for (std::size_t i = 0; i < entry.timeline->layers.size(); ++i) {
      if (!drop[i]) kept.push_back(std::move(entry.timeline->layers[i]));
    }
    entry.timeline->layers = std::move(kept);
    catalog->add(name, {entry.timeline, entry.base, entry.file});
  }
  pending.clear();
}

void AssetLibrary::Impl::registerSounds(std::size_t index) {
  std::vector<std::size_t> kept;
  for (std::size_t s : soundsOfFile[index]) {
    if (claimName(pendingSounds[s].recipe->name, pendingSounds[s].file)) kept.push_back(s);
  }
  soundsOfFile[index] = std::move(kept);
}

void AssetLibrary::Impl::startRenderingSounds() {
  // Of recipes of one name, the first is the one that can be registered; whether another asset
  // took the name is known only later, when the sound's file is registered.
  std::vector<std::shared_ptr<const SoundRecipe>> recipes;
  std::set<std::string> seen;
  for (const PendingSound& pendingSound : pendingSounds) {
    recipes.push_back(seen.insert(pendingSound.recipe->name).second ? pendingSound.recipe
                                                                    : nullptr);
  }
  soundRenders = std::make_shared<SoundRenderPool>(std::move(recipes), soundsLater);
}

void AssetLibrary::Impl::decideRenderedSounds() {
  // Every sound file is registered by now: a recipe whose name another asset took, or that a
  // recipe before it already has, is not kept.
  std::set<std::string> taken;
  for (const PendingSound& pendingSound : pendingSounds) {
    const std::string& name = pendingSound.recipe->name;
    auto owner = owners.find(name);
    soundRendered.push_back(owner != owners.end() && owner->second == pendingSound.file &&
                            !sounds.contains(name) && taken.insert(name).second);
  }
}

bool AssetLibrary::Impl::renderSound(const Task& task) {
  if (soundRendered.empty()) decideRenderedSounds();
  std::optional<std::shared_ptr<const SoundClip>> clip = soundRenders->take(task.index, kSoundWait);
  if (!clip) return false;  // still rendering: the next step looks again
  if (soundRendered[task.index]) sounds[pendingSounds[task.index].recipe->name] = *std::move(clip);
  return true;
}

void AssetLibrary::Impl::leaveSoundsToRender() {
  if (soundRendered.empty()) decideRenderedSounds();
  for (; nextTask < tasks.size(); ++nextTask) {
    const Task& task = tasks[nextTask];
    if (task.kind != TaskKind::Sound) break;
    if (soundRendered[task.index]) {
      soundsRendering[pendingSounds[task.index].recipe->name] = task.index;
    }
    bytesLoaded += task.units;
  }
}

AssetLibrary::AssetLibrary(std::filesystem::path assetsDir, const ClassRegistry& classes,
                           DebugLog& log)
    : impl_(std::make_unique<Impl>(std::move(assetsDir), classes, log)) {}

AssetLibrary::~AssetLibrary() = default;

void AssetLibrary::beginLoading() {
  if (impl_->begun) return;
  try {
    impl_->begin();
  } catch (const std::exception& e) {
    impl_->problem(impl_->dir.string(), "", std::string("cannot list the assets: ") + e.what());
  }
}

bool AssetLibrary::loadSome(double budgetMs) {
  beginLoading();
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double, std::milli>(std::max(0.0, budgetMs)));
  do {
    impl_->step();
  } while (!loaded() && Clock::now() < deadline);
  return loaded();
}

void AssetLibrary::loadAll() {
  beginLoading();
  while (!loaded()) impl_->step();
}

void AssetLibrary::loadAllButSounds() {
  // Nothing waits for them: the rest of the loading, and what opens the window meanwhile, go
  // first.
  if (!impl_->begun) impl_->soundsLater = true;
  beginLoading();
  while (!loaded()) {
    if (impl_->tasks[impl_->nextTask].kind == Impl::TaskKind::Sound) {
      impl_->leaveSoundsToRender();
    } else {
      impl_->step();
    }
  }
}

void AssetLibrary::renderSounds() {
  if (impl_->soundRenders) impl_->soundRenders->letGo();
}

bool AssetLibrary::loaded() const {
  return impl_->begun && impl_->nextTask >= impl_->tasks.size();
}
uint64_t AssetLibrary::bytesLoaded() const {
  return impl_->bytesLoaded;
}
uint64_t AssetLibrary::bytesTotal() const {
  return impl_->bytesTotal;
}

std::shared_ptr<DisplayObject> AssetLibrary::create(const std::string& className) const {
  return impl_->catalog->create(className);
}

std::shared_ptr<const Timeline> AssetLibrary::timeline(const std::string& className) const {
  const AssetCatalog::Entry* entry = impl_->catalog->find(className);
  return entry ? entry->timeline : nullptr;
}

std::shared_ptr<const SoundClip> AssetLibrary::sound(const std::string& className) const {
  return soundSource(className).clip();
}

SoundSource AssetLibrary::soundSource(const std::string& className) const {
  if (auto it = impl_->sounds.find(className); it != impl_->sounds.end()) return it->second;
  auto rendering = impl_->soundsRendering.find(className);
  if (rendering == impl_->soundsRendering.end()) return {};
  return SoundSource::WhenRendered(
      [pool = impl_->soundRenders,
       index = rendering->second]() -> std::shared_ptr<const SoundClip> {
        try {
          return pool->take(index);
        } catch (const std::exception&) {
          return nullptr;  // a sound that would not render stays silent
        }
      });
}

bool AssetLibrary::hasClass(const std::string& className) const {
  return impl_->catalog->find(className) != nullptr;
}

bool AssetLibrary::hasSound(const std::string& className) const {
  return impl_->sounds.contains(className) || impl_->soundsRendering.contains(className);
}

std::vector<std::string> AssetLibrary::classNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : impl_->catalog->entries()) names.push_back(name);
  return names;
}

std::vector<std::string> AssetLibrary::soundNames() const {
  std::vector<std::string> names;
  for (const auto& [name, clip] : impl_->sounds) names.push_back(name);
  for (const auto& [name, index] : impl_->soundsRendering) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<AssetLibrary::Problem>& AssetLibrary::problems() const {
  return impl_->problems;
}

const std::filesystem::path& AssetLibrary::directory() const {
  return impl_->dir;
}

std::vector<std::string> AssetLibrary::missingClasses(const std::vector<std::string>& names) const {
  std::vector<std::string> missing;
  for (const std::string& name : names) {
    if (hasClass(name) || hasSound(name) || impl_->registry.hasClass(name) ||
        impl_->registry.hasClipClass(name)) {
      continue;
    }
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  }
  return missing;
}

std::vector<std::string> AssetLibrary::codeClassesUsed() const {
  std::set<std::string> all(impl_->layerClasses.begin(), impl_->layerClasses.end());
  all.insert(impl_->baseClasses.begin(), impl_->baseClasses.end());
  return {all.begin(), all.end()};
}

std::vector<std::string> AssetLibrary::unregisteredClasses() const {
  std::set<std::string> missing;
  for (const std::string& name : impl_->layerClasses) {
    if (!impl_->registry.hasClass(name)) missing.insert(name);
  }
  for (const std::string& name : impl_->baseClasses) {
    if (!impl_->registry.hasClipClass(name)) missing.insert(name);
  }
  return {missing.begin(), missing.end()};
}

}  // namespace rt
