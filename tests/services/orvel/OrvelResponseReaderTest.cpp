/*
 * Checks an incremental HTTP answer reader by feeding it literal texts in small pieces, without a
 * socket. Read() builds a reader with tiny limits, feeds it until it leaves the Reading state or
 * the text runs out, and then reports the close if the case asks for it. One table expects Done
 * with a status and body, the other Failed with an exact reason and no body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/orvel/OrvelResponseReader.h"

namespace services {
namespace {

using State = OrvelResponseReader::State;

// In order: header bytes, number of headers, body bytes. The failure cases are sized to go just
// past one of them, such as 9 headers or a body of 101 bytes, so changing a number here means
// changing those texts.
OrvelResponseReader::Limits SmallLimits() {
  return {512, 8, 100};
}

// Feeds the text in pieces of `step` bytes, then the close when `closes`.
OrvelResponseReader Read(const std::string& text, std::size_t step, bool closes) {
  OrvelResponseReader reader(SmallLimits());
  // `step` must be above 0 for a text that is not empty, or the loop would not advance. Feeding
  // ends once the reader is done or has failed; the last piece may be shorter than `step`.
  for (std::size_t at = 0; at < text.size() && reader.state() == State::Reading; at += step) {
    reader.feed(text.data() + at, std::min(step, text.size() - at));
  }
  if (closes) reader.finish();
  return reader;
}

TEST(OrvelResponseReaderTest, ReadsEveryFramingInAnyPieces) {
  struct Case {
    const char* name;
    std::string text;
    bool closes;
    int status;
    std::string body;
  };
  // "hello and more" ends after its 5 bytes. The chunked body joins 3 and 2 bytes into "abcde",
  // passing over the chunk extension and the trailer. Without a length the body runs to the close,
  // while a 204 is done without one.
  const std::vector<Case> cases = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", false, 200, "hello"},
      {"chunked",
       "HTTP/1.1 201 Created\r\nTransfer-Encoding: Chunked\r\n\r\n3;x=y\r\nabc\r\n"
       "2\r\nde\r\n0\r\nTrailer: t\r\n\r\n",
       false, 201, "abcde"},
      {"to the close", "HTTP/1.0 404 Not Found\nServer: x\n\n{}", true, 404, "{}"},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, 204, ""},
      {"no reason", "HTTP/1.1 500\r\nContent-Length: 0\r\n\r\n", false, 500, ""},
  };
  for (const Case& c : cases) {
    // Single bytes split every line ending and number, 7 cuts at uneven places, and the last step
    // feeds the text whole.
    for (const std::size_t step : {std::size_t{1}, std::size_t{7}, c.text.size()}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(step));
      const OrvelResponseReader reader = Read(c.text, step, c.closes);
      ASSERT_EQ(reader.state(), State::Done) << reader.failure();
      EXPECT_EQ(reader.status(), c.status);
      EXPECT_EQ(reader.body(), c.body);
    }
  }
}

TEST(OrvelResponseReaderTest, FailsAtTheFirstByteOverALimitOrOutOfForm) {
  // Nine headers come to 71 bytes with the status line, far below 512, so the count must be what
  // fails.
  std::string flood = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 9; ++i) flood += "X: y\r\n";
  struct Case {
    const char* name;
    std::string text;
    bool closes;
    std::string failure;
  };
  // The length of 101 fails before a body byte arrives. In the chunked case hex 60 is 96: the
  // first chunk fits in 100, and the second size line, making 192, fails without its data.
  const std::vector<Case> cases = {
      {"too many headers", flood, false, "too many headers"},
      {"one endless header", "HTTP/1.1 200 OK\r\nX: " + std::string(600, 'y'), false,
       "headers too large"},
      {"long body by length", "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", false,
       "answer too large"},
      {"long body by chunks",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n60\r\n" + std::string(96, 'a') +
           "\r\n60\r\n",
       false, "answer too large"},
      {"long body to the close", "HTTP/1.1 200 OK\r\n\r\n" + std::string(101, 'a'), false,
       "answer too large"},
      {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", false,
       "not an HTTP answer"},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", false,
       "not an HTTP answer"},
      {"garbage", std::string("\x16\x03\x01\x02\x00\x01\x00\n", 8), false, "not an HTTP answer"},
      {"interim answer", "HTTP/1.1 100 Continue\r\n\r\n", false, "not a final HTTP answer"},
      {"zipped", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false,
       "an unknown transfer encoding"},
      {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
       "not an HTTP answer"},
      {"cut off", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, "answer cut off"},
      {"header without a colon", "HTTP/1.1 200 OK\r\nnothing\r\n\r\n", false, "not an HTTP answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OrvelResponseReader reader = Read(c.text, 3, c.closes);
    EXPECT_EQ(reader.state(), State::Failed);
    EXPECT_EQ(reader.failure(), c.failure);
    // Bytes taken in before the failure, such as the first 96 of the chunked case, must not be
    // handed out.
    EXPECT_TRUE(reader.body().empty());
  }
}

}  // namespace
}  // namespace services
