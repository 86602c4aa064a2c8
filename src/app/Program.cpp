#include "app/Program.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/AssetsLocation.h"
#include "app/BoundedLineReader.h"
#include "app/ControlCommand.h"
#include "app/DemoStage.h"
#include "app/JsonText.h"
#include "app/SoundExport.h"
#include "app/StageRendering.h"
#include "app/WindowedLoop.h"
#include "app/VandrelleGame.h"
#include "app/proof/ProofVerifier.h"
#include "game/GameClasses.h"
#include "game/Services/GameServices.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Vandrelle.h"
#include "game/Utils/SoundManager.h"
#include "game/orvel/v1_0/client/OrvelClient.h"
#include "services/LocalServices.h"
#include "services/LocalLeaderboard.h"
#include "services/orvel/OnlineScoreBoard.h"
#include "services/orvel/OrvelHttpLoader.h"
#include "runtime/platform/LoadingHeap.h"
#include "runtime/platform/RecordingAudioOutput.h"
#include "runtime/platform/SdlMixerAudioOutput.h"
#include "runtime/render/TextLayout.h"

namespace app {
namespace {

// The store of the campaign's proof: proof.json in the data dir.
constexpr const char* kProofStore = "proof";

}  // namespace

Program::Program(Options options) : options_(std::move(options)) {
  log_.setEnabled(options_.debugLog);
  // Labels measure with the real font layout from the start, not only once something is drawn.
  rt::TextLayout::InstallMeasurer();
  // Game time is frame time in the window too, so that what is played there can be played again.
  auto clock = std::make_unique<rt::VirtualClock>();
  virtualClock_ = clock.get();
  clock_ = std::move(clock);
  if (options_.headless) {
    audio_ = std::make_unique<rt::RecordingAudioOutput>();
    urls_ = std::make_unique<rt::RecordingUrlOpener>();
  } else {
    audio_ = std::make_unique<rt::SdlMixerAudioOutput>(&log_);
    urls_ = std::make_unique<rt::SystemUrlOpener>();
  }
  const uint64_t seed = options_.seed.value_or(
      options_.headless ? 1
                        : static_cast<uint64_t>(
                              std::chrono::steady_clock::now().time_since_epoch().count()));
  random_.reseed(seed);
  if (options_.mute) audio_->setMasterVolume(0);
  timers_ = std::make_unique<rt::TimerScheduler>(*clock_);
  stores_ = std::make_unique<rt::LocalStores>(DataDirFor(options_));
  const auto assetsDir = FindAssetsDir(options_.assetsDir);
  settings_ = rt::Settings::Load(assetsDir / "settings.json", rt::Settings::UserOverridesFile(), log_);
  assets_ = std::make_unique<rt::AssetLibrary>(assetsDir, classes_, log_);
  interpolate_ = settings_.getBool("interpolation", true);
  stage_ = std::make_shared<rt::Stage>();
  stage_->setFrameRate(options_.fps.value_or(settings_.getNumber("frameRate", 24)));
  loop_ = std::make_unique<rt::FrameLoop>(*stage_, *timers_);
  loop_->setSystemInputHandler([this](const rt::InputEvent& e) { handleSystemInput(e); });
  runtime_ = std::make_unique<rt::Runtime>(rt::Runtime::Services{
      clock_.get(), &random_, audio_.get(), timers_.get(), stores_.get(), &log_, urls_.get(),
      assets_.get(), &classes_, stage_.get(), &settings_});
  if (!options_.recordPath.empty()) recording_.open(options_.recordPath);
  if (options_.recordProof && options_.verifyPath.empty() && options_.renderSound.empty() &&
      !options_.demo) {
    proofRecorder_ = std::make_unique<ProofRecorder>(stores_->store(kProofStore), random_,
                                                     *virtualClock_, *loop_, seed,
                                                     stage_->frameRate());
    loop_->setInputObserver([this](const rt::InputEvent& e) { proofRecorder_->observe(e); });
    game::GameServices::Current().proofKeeper = proofRecorder_.get();
  }
  // The outside services: local ones in the data dir, and the maker's score service over HTTP
  // (which stays unused while its address setting is empty).
  localServices_ = std::make_unique<services::LocalServices>();
  services::OrvelHttpOptions orvelOptions;
  orvelOptions.allowPlainHttp = settings_.getBool("orvelAllowPlainHttp");
  orvelLoader_ = std::make_unique<services::OrvelHttpLoader>(orvelOptions);
  game::GameServices::Current().orvelLoader = orvelLoader_.get();
  // A score server of proven scores, when the address setting names one: the leaderboard then
  // shows its top ten beside the local one. Without it nothing goes on the network.
  onlineBoard_ = services::OnlineScoreBoard::ForSetting(
      settings_.getString("orvelServiceAddress"), settings_.getString("orvelGameId"), orvelOptions);
  localServices_->leaderboard().setOnlineBoard(onlineBoard_.get());
}

Program::~Program() {
  if (game::GameServices::Current().proofKeeper == proofRecorder_.get()) {
    game::GameServices::Current().proofKeeper = nullptr;
  }
  // The game goes before the services it uses.
  game_.reset();
  if (stage_) stage_->removeChildren();
  // The sound registry outlives runs; its channels belong to this run's output.
  game::SoundManager::ForgetAllSounds();
  game::OrvelClient::Reset();
  localServices_->leaderboard().setOnlineBoard(nullptr);
  onlineBoard_.reset();
  game::GameServices::Current().orvelLoader = nullptr;
  orvelLoader_.reset();
  localServices_.reset();
  loop_.reset();
  runtime_.reset();
}

std::filesystem::path Program::DataDirFor(const Options& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  // The built-in player starts a new game: by default it keeps to a folder of its own, so that it
  // never replaces the saved game of the person at the keyboard.
  return options.autoplay ? DefaultDataDir() / "autoplay" : DefaultDataDir();
}

std::filesystem::path Program::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / "vandrelle";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "vandrelle";
  }
  return std::filesystem::temp_directory_path() / "vandrelle";
}

std::filesystem::path Program::FindAssetsDir(const std::string& asked) {
  const AssetsLocation where = AssetsLocation::Find(asked);
  if (!where.found()) throw std::runtime_error(where.failure());
  return where.folder();
}

void Program::start() {
  if (started_) return;
  started_ = true;
  game::RegisterGameClasses(classes_);
  // Everything loads before the first frame: loading takes the same number of frames on every
  // machine, and a window opens on a drawn screen, never on a blank one or a preloader whose bar
  // could only flash by. In a window the sounds go on rendering while the splash shows; a sound
  // played before its render is done is waited for then. Headless runs have them all first.
  if (options_.headless) {
    assets_->loadAll();
  } else {
    assets_->loadAllButSounds();
  }
  rt::GrowHeapsAsUsual();
  if (options_.demo) {
    game_ = std::make_unique<DemoStage>();
  } else {
    game_ = std::make_unique<VandrelleGame>();
  }
  dump_.setContributor([this](nlohmann::json& d) {
    d["soundState"] = audio_->masterVolume() == 0 ? "Off" : "On";
    d["sounds"] = {{"loops", game::SoundManager::LoopCounters()},
                   {"singles", game::SoundManager::TakeSinglesPlayed()}};
    game_->contributeState(d);
  });
  dump_.setScreenKeyOf([this](const rt::DisplayObject& o) { return game_->screenKeyOf(o); });
  game_->start(*stage_);
  if (options_.autoplay && !options_.demo) startAutoplay();
}

void Program::startAutoplay() {
  autoplay::AutoplaySettings settings;
  settings.seed = random_.seed();
  settings.frameRate = stage_->frameRate();
  autoplay_ = std::make_unique<autoplay::AutoplayDriver>(
      settings, [this](const rt::InputEvent& e) { queueInput(e); },
      [this](const std::function<void(autoplay::ButtonView)>& visit) {
        dump_.forEachButton(*stage_, [&visit](const std::string& name, const std::string& screen,
                                              const rt::Rect& bounds) {
          visit({name, screen, bounds});
        });
      });
}

void Program::runUntilFirstScreen() {
  start();
  // The preloader hands over on its first timer tick; a game that never does is not waited for.
  const auto limit = static_cast<uint64_t>(2 * stage_->frameRate());
  for (uint64_t i = 0; i < limit && game_->isStarting() && !quit_; ++i) step(1);
}

void Program::queueInput(const rt::InputEvent& event) {
  record(event);
  handleDesktopKeys(event);
  loop_->queueInput(event);
}

void Program::record(const rt::InputEvent& event) {
  if (recording_.is_open()) {
    InputScript::Write(recording_, loop_->frameCount() + 1, event);
    recording_.flush();
  }
}

void Program::handleDesktopKeys(const rt::InputEvent& event) {
  // M mutes and unmutes the demonstration; the game does it through its own controller.
  if (options_.demo && event.kind == rt::InputEvent::Kind::KeyUp && event.keyCode == rt::keys::kM) {
    audio_->setMasterVolume(audio_->masterVolume() == 0 ? 1 : 0);
  }
}

void Program::handleSystemInput(const rt::InputEvent& event) {
  if (event.kind == rt::InputEvent::Kind::Quit) quit_ = true;
  // A day pauses when the window loses the focus, as if Escape were pressed.
  if (event.kind == rt::InputEvent::Kind::FocusLost) {
    const auto found = game::Vandrelle::screens.find(game::Vandrelle::LEVEL_PLAY_SCREEN);
    auto level = found == game::Vandrelle::screens.end()
                     ? nullptr
                     : std::dynamic_pointer_cast<game::LevelPlayScreen>(found->second);
    if (level && level->stage() != nullptr && !level->IsPaused()) {
      loop_->queueInput({rt::InputEvent::Kind::KeyUp, 0, 0, rt::keys::kEscape, {}});
    }
  }
}

void Program::step(uint64_t frames) {
  start();
  const double frameMs = 1000.0 / stage_->frameRate();
  for (uint64_t i = 0; i < frames && !quit_; ++i) {
    const uint64_t next = loop_->frameCount() + 1;
    if (script_) {
      for (const rt::InputEvent& e : script_->eventsAt(next)) queueInput(e);
    }
    if (virtualClock_ != nullptr) virtualClock_->advance(frameMs);
    if (auto* recorder = dynamic_cast<rt::RecordingAudioOutput*>(audio_.get())) {
      recorder->advanceTime(frameMs);
    }
    runFrame();
  }
}

void Program::runFrame() {
  if (autoplay_) autoplay_->BeforeFrame(loop_->frameCount());
  game::OrvelClient::DeliverResults();
  if (onlineBoard_) onlineBoard_->deliver();
  loop_->runFrame();
  // A quit button on the stage ends the run as the window's close button does.
  if (stage_->quitRequested()) quit_ = true;
  // What the window draws between this step and the next starts from here. Recording only reads
  // the tree, so headless runs with and without it are the same run.
  if (interpolate_) motion_.capture(*stage_);
}

nlohmann::json Program::stateDump() {
  return dump_.build(*stage_, loop_->frameCount(), clock_->millisecondsSinceStart());
}

bool Program::writeScreenshot(const std::filesystem::path& path) {
  return WriteStageScreenshot(*stage_, options_.scale, path, log_);
}

int Program::run() {
  if (options_.renderSound.size() == 2) {
    return RenderSoundCommand(options_.renderSound[0], options_.renderSound[1],
                              FindAssetsDir(options_.assetsDir), std::cerr);
  }
  if (!options_.inputScript.empty()) {
    std::ifstream in(options_.inputScript);
    std::string error;
    script_ = InputScript::Parse(in, error);
    if (!script_) {
      std::cerr << "vandrelle: " << options_.inputScript << ": " << error << '\n';
      return 2;
    }
  }
  if (!options_.verifyPath.empty()) {
    return ProofVerifier::Run(options_.verifyPath, FindAssetsDir(options_.assetsDir), std::cout);
  }
  if (options_.control) return runControlled();
  if (options_.headless) return runHeadless();
  return runWindowed();
}

void Program::finishRun() {
  if (!options_.screenshotPath.empty() && !writeScreenshot(options_.screenshotPath)) {
    std::cerr << "vandrelle: could not write " << options_.screenshotPath << '\n';
  }
  if (!options_.statePath.empty()) {
    std::ofstream out(options_.statePath);
    out << JsonText(stateDump(), 2) << '\n';
    if (!out) std::cerr << "vandrelle: could not write " << options_.statePath << '\n';
  }
}

int Program::runHeadless() {
  start();
  if (autoplay_) {
    const uint64_t limit = options_.frames.value_or(autoplay::AutoplayDriver::kFrameLimit);
    while (!quit_ && frame() < limit && autoplay_->Playing()) step(1);
    finishRun();
    return autoplay_->Finish(std::cout, std::cerr, frame(), options_.frames.has_value());
  }
  // Without --frames a headless run lasts until its input script has played out (one frame when
  // there is none), so a screenshot or dump always shows something.
  const uint64_t frames = options_.frames.value_or(script_ ? script_->lastFrame() + 1 : 1);
  step(frames);
  finishRun();
  return 0;
}

int Program::runControlled() {
  start();
  std::string line;
  BoundedLineReader commands(std::cin);
  for (BoundedLineReader::Result read = BoundedLineReader::Result::Line;
       !quit_ && (read = commands.next(line)) != BoundedLineReader::Result::End;) {
    const ControlCommand command = ControlCommand::Read(read, line);
    if (command.kind == ControlCommand::Kind::Quit) break;
    if (command.kind == ControlCommand::Kind::Step) {
      step(command.frames);
      std::cout << JsonText(stateDump()) << std::endl;
    } else if (command.kind == ControlCommand::Kind::Event) {
      queueInput(command.event);
    } else if (command.kind == ControlCommand::Kind::Error) {
      std::cout << command.errorAnswer() << std::endl;
    }
  }
  finishRun();
  return 0;
}

int Program::runWindowed() {
  const bool vsync = !options_.noVsync && settings_.getBool("vsync", true);
  // The game loads and runs to its first screen while the window and its renderer are made.
  WindowedRun window(*stage_, options_, vsync, log_, [this] { runUntilFirstScreen(); });
  if (!window.ok()) {
    std::cerr << "vandrelle: no window could be opened; try --headless\n";
    return 1;
  }
  WindowedLoop::Pacing pacing;
  pacing.stepMs = 1000.0 / stage_->frameRate();
  pacing.interpolate = interpolate_;
  // Held to the display's rate when its presents do not wait for it (a driver may ignore vsync),
  // as fast as it goes without vsync.
  pacing.presentHz = vsync ? window.presentRateLimit() : 0;
  WindowedLoop loop(pacing, windowedHooks(window));
  loop.run();
  windowedCounts_ = loop.counts();
  finishRun();
  return 0;
}

WindowedLoop::Hooks Program::windowedHooks(WindowedRun& window) {
  using SteadyClock = std::chrono::steady_clock;
  const auto origin = SteadyClock::now();
  WindowedLoop::Hooks hooks;
  hooks.nowMs = [origin] {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - origin).count();
  };
  hooks.sleepMs = [](double ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
  };
  hooks.poll = [this, &window] {
    window.pollEvents([this](const rt::InputEvent& e) {
      if (e.kind == rt::InputEvent::Kind::Quit) {
        quit_ = true;
        return;
      }
      if (autoplay_ && autoplay_->IsPersonTakingOver(e)) autoplay_.reset();
      queueInput(e);
    });
  };
  hooks.step = [this, now = hooks.nowMs] {
    if (quit_) return false;
    if (script_) {
      for (const rt::InputEvent& e : script_->eventsAt(loop_->frameCount() + 1)) queueInput(e);
    }
    stage_->countStep(static_cast<int32_t>(now()));
    virtualClock_->advance(1000.0 / stage_->frameRate());
    runFrame();
    return !quit_ && !(options_.frames && loop_->frameCount() >= *options_.frames);
  };
  hooks.present = [this, &window, now = hooks.nowMs](double t) {
    window.present(motion_, t);
    // The sounds still to render waited for the first frame, which they would only have slowed.
    assets_->renderSounds();
    if (extraPresentMs_ > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(extraPresentMs_));
    }
    // Presents are counted on the real clock: game time is frame time.
    stage_->countPresent(static_cast<int32_t>(now()));
    if (presentObserver_) presentObserver_(t);
  };
  return hooks;
}

}  // namespace app
