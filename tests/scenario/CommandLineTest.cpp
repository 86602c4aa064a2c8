/*
 * Runs the built program as a separate process and judges it by its exit code, its printed output
 * and the files it leaves. Each test works in its own temporary folder, where it writes any
 * scripts first and then starts the program through RunProgram, which waits for it to end. Every
 * run in a test overwrites the same output.txt, so ProgramRun carries its own copy of the text.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode;
  std::string output;
};

// Runs the built program with arguments, standard output and error captured.
ProgramRun RunProgram(const std::string& args, const fs::path& dir) {
  const fs::path out = dir / "output.txt";
  // A shell reads this line, so args may also redirect standard input with "<". The 2>&1 has to
  // follow the redirection to the file, or errors would miss it.
  const std::string command =
      std::string(VANDRELLE_BINARY) + " " + args + " >" + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // system() returns a packed wait status, not the exit code: on Linux an exit with 2 comes back
  // as 512. Without a normal exit there is no code to unpack, and -1 matches none that a test
  // expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // A missing or short file fails the read and gives {0, 0}, which equals no expected size.
  if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
  // PNG numbers have their high byte first: 00 00 02 80 is 2 * 256 + 128 = 640. Widening each byte
  // before the shift keeps the top one from overflowing an int.
  auto be = [&](int at) {
    return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
           (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
  };
  // The 8-byte signature and the first chunk's length and type, 4 bytes each, come before the
  // width.
  return {be(16), be(20)};
}

struct CommandLine : ::testing::Test {
  fs::path dir =
      fs::temp_directory_path() / ("vandrelle-cli-" + std::to_string(std::random_device{}()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  // The macro is joined to the text before it at compile time, so it has to be a string literal.
  // Runs within one test share the data folder.
  std::string common() const {
    return "--headless --data-dir " + (dir / "data").string() +
           " --assets " VANDRELLE_TEST_ASSETS_DIR;
  }
};

TEST_F(CommandLine, ScreenshotsAtScaleOneAndTwo) {
  for (const auto& [scale, width, height] :
       {std::tuple{"1", 640u, 480u}, std::tuple{"2", 1280u, 960u}}) {
    const fs::path png = dir / (std::string("shot") + scale + ".png");
    const ProgramRun run = RunProgram(
        common() + " --frames 48 --scale " + scale + " --screenshot " + png.string(), dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(PngSize(png), (std::pair{width, height})) << "scale " << scale;
  }
}

TEST_F(CommandLine, StateDumpsOfTwoRunsAreIdentical) {
  const fs::path script = dir / "input.txt";
  std::ofstream(script) << "2 move 320 240\n5 down\n9 up\n12 key 81\n";
  auto dumpOf = [&](const std::string& name) {
    const fs::path state = dir / name;
    const ProgramRun run = RunProgram(common() + " --demo --seed 11 --frames 40 --input " +
                                          script.string() + " --state " + state.string(),
                                      dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(state);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string first = dumpOf("a.json");
  // Two missing dumps would both read as empty and compare equal, so this has to be checked first.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, dumpOf("b.json"));
  EXPECT_NE(first.find("\"quality\": \"medium\""), std::string::npos) << "Q moved high to medium";
}

TEST_F(CommandLine, HelpVersionAndBadInput) {
  EXPECT_EQ(RunProgram("--help", dir).exitCode, 0);
  const ProgramRun version = RunProgram("--version", dir);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.output.find("vandrelle"), std::string::npos);
  EXPECT_NE(RunProgram("--no-such-flag", dir).exitCode, 0);
  EXPECT_NE(RunProgram("--headless --fps 0", dir).exitCode, 0);

  const fs::path bad = dir / "bad.txt";
  // The first line is valid, so the error has to count lines to name the second.
  std::ofstream(bad) << "1 move 10 10\n2 teleport\n";
  const ProgramRun run = RunProgram(common() + " --input " + bad.string(), dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("line 2: unknown event \"teleport\""), std::string::npos) << run.output;
}

TEST_F(CommandLine, ControlModeStepsAndAnswers) {
  const fs::path commands = dir / "commands.txt";
  // The two bad commands sit between good ones: each is answered with an error, the session goes
  // on to quit, and the exit code is still 0.
  std::ofstream(commands) << "move 10 10\nstep 3\nfly away\nstep x\nquit\n";
  const ProgramRun run = RunProgram(common() + " --control <" + commands.string(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\"frame\":3"), std::string::npos) << run.output;
  // The answer is JSON, so the quotes around the echoed word arrive with a backslash before them.
  EXPECT_NE(run.output.find("unknown event \\\"fly\\\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("step needs a frame count"), std::string::npos) << run.output;
}

TEST_F(CommandLine, OutsideInputIsBoundedAndNotANumberIsRefused) {
  // Comparisons with NaN are false, so a plain "not above zero" test would let it through;
  // infinity passes such a test as well.
  EXPECT_NE(RunProgram("--headless --fps nan", dir).exitCode, 0);
  EXPECT_NE(RunProgram("--headless --scale nan", dir).exitCode, 0);
  EXPECT_NE(RunProgram("--headless --fps inf", dir).exitCode, 0);

  // A script without line ends is refused at its first line, not read into memory for ever.
  const ProgramRun zero = RunProgram(common() + " --input /dev/zero", dir);
  EXPECT_EQ(zero.exitCode, 2);
  EXPECT_NE(zero.output.find("line 1: longer than 4096 bytes"), std::string::npos) << zero.output;
  const fs::path longLine = dir / "long.txt";
  // The second line is 7 + 5000 = 5007 bytes, over the limit of 4096, while the first is fine.
  std::ofstream(longLine) << "1 move 10 10\n2 text " << std::string(5000, 'a') << "\n";
  const ProgramRun tooLong = RunProgram(common() + " --input " + longLine.string(), dir);
  EXPECT_EQ(tooLong.exitCode, 2);
  EXPECT_NE(tooLong.output.find("line 2: longer than"), std::string::npos) << tooLong.output;
}

TEST_F(CommandLine, ControlModeEchoesBadBytesAsValidJson) {
  const fs::path commands = dir / "commands.txt";
  const fs::path state = dir / "state.json";
  // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte character that the line end
  // cuts short.
  std::ofstream(commands, std::ios::binary)
      << "fl\xff\xfe away\n"
      << std::string(5000, 'x') << "\ntext \xc3\nstep 2\nquit\n";
  const ProgramRun run =
      RunProgram(common() + " --control --state " + state.string() + " <" + commands.string(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Each bad byte is echoed as U+FFFD, which is ef bf bd in UTF-8, so two of them stand after
  // "fl".
  EXPECT_NE(run.output.find("unknown event \\\"fl\xef\xbf\xbd\xef\xbf\xbd\\\""), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("a command is at most 4096 bytes"), std::string::npos) << run.output;
  // Reaching frame 2 shows that the overlong line was dropped whole and the commands after it were
  // still read.
  EXPECT_NE(run.output.find("\"frame\":2"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(state));
}

}  // namespace
