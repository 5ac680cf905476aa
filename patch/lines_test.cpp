/*
 * Checks rewrite_lines and has_line_beginning_with by tables of small cases, by random content
 * held against a plain reference reading, and by writers that count blocks, pieces and calls. Most
 * tests go through one helper that joins the blocks into a string, so that a result can be
 * compared whole whatever the block size. Content with only CR LF ends and a key of two bytes or
 * more takes another path in rewrite_lines than the rest, so both kinds of content are needed
 * here.
 */
#include "patch/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/line_reference.h"

namespace vq {
namespace {

// Joins the blocks into one string. With the usual chunk of 1 MiB a smaller result arrives in a
// single block.
std::string rewrite(std::string_view content, std::string_view key, std::string_view line,
                    std::size_t chunk = 1 << 20) {
  std::string out;
  // A count of zero still passes, since the optional holds a value; only a failed write gives
  // nothing.
  EXPECT_TRUE(rewrite_lines(
      content, key, line,
      [&](std::span<const std::string_view> block) {
        // The bytes have to be copied within the call: short pieces point into a staging area that
        // the next block overwrites.
        for (const std::string_view piece : block) out.append(piece);
        return true;
      },
      chunk));
  return out;
}

struct Case {
  const char* what;
  std::string content;
  std::string expected;
};

TEST(RewriteLines, SplitsReplacesAndEndsEveryLineWithCrLf) {
  // The length of 3 keeps the NUL and the b; without it the string would stop after the a.
  const std::string nul_and_high = std::string("a\0b", 3) + "\x80\xFF\xE4\xB8\xAD";
  const Case cases[] = {
      {"second of three replaced", "one\r\nstallion 1\r\nthree\r\n", "one\r\nNEW\r\nthree\r\n"},
      {"no match is written back as it was", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"every matching line replaced", "stallion\r\nx\r\nstallion2\r\n", "NEW\r\nx\r\nNEW\r\n"},
      {"other case stays", "STALLION x\r\nStallion\r\n", "STALLION x\r\nStallion\r\n"},
      {"leading space stays", " stallion\r\n", " stallion\r\n"},
      {"longer word and digits replaced", "stallionX\r\nstallion99\r\n", "NEW\r\nNEW\r\n"},
      {"exactly the key replaced", "stallion", "NEW\r\n"},
      {"shorter than the key stays", "stall\r\n", "stall\r\n"},
      {"empty file stays empty", "", ""},
      {"last line gets an end", "a\r\nb", "a\r\nb\r\n"},
      {"empty lines kept", "\r\n\r\na\r\n\r\n", "\r\n\r\na\r\n\r\n"},
      {"lone LF ends", "a\nstallion\nb", "a\r\nNEW\r\nb\r\n"},
      {"lone CR ends", "a\rstallion\rb\r", "a\r\nNEW\r\nb\r\n"},
      {"CR CR LF is a line and an empty one", "a\r\r\nb", "a\r\n\r\nb\r\n"},
      {"LF CR is two ends", "a\n\rb", "a\r\n\r\nb\r\n"},
      {"bytes kept", nul_and_high + "\r\n", nul_and_high + "\r\n"},
      {"BOM keeps the first line from matching", "\xEF\xBB\xBFstallion\r\n",
       "\xEF\xBB\xBFstallion\r\n"},
      {"high bytes after the key", "stallion\xFF\r\n", "NEW\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rewrite(c.content, "stallion", "NEW"), c.expected) << c.what;
  }
}

// Smaller blocks cut the pieces, even between a CR and its LF. The result has 24 bytes, so chunk 7
// gives three full blocks and one of 3 bytes, while chunk 64 gives one short block.
TEST(RewriteLines, SameResultWhateverTheChunkSize) {
  const std::string content = "stallion a\r\nb\nc\rstallion d\r\n\r\nlast";
  const std::string whole = rewrite(content, "stallion", "NEW");
  for (std::size_t chunk : {1u, 2u, 3u, 7u, 64u}) {
    EXPECT_EQ(rewrite(content, "stallion", "NEW", chunk), whole) << chunk;
  }
}

// The rewrite of content handed out in pieces of chunk bytes is the plain reading's, and what
// decides whether the file is written at all agrees with the count.
::testing::AssertionResult agrees_with_the_plain_reading(const std::string& content,
                                                         std::size_t chunk) {
  if (rewrite(content, "stallion", "NEW", chunk) !=
      testing::reference_rewrite(content, "stallion", "NEW")) {
    return ::testing::AssertionFailure() << "another rewrite than the plain reading's";
  }
  // The writer accepts every block, so a value is always there and the count alone matters.
  const auto replaced = rewrite_lines(content, "stallion", "NEW",
                                      [](std::span<const std::string_view>) { return true; });
  if (has_line_beginning_with(content, "stallion") != (replaced.value_or(0) > 0)) {
    return ::testing::AssertionFailure() << "a file written for no line, or none for one";
  }
  return ::testing::AssertionSuccess();
}

TEST(RewriteLines, AgreesWithThePlainReadingOnRandomFiles) {
  // A fixed seed, and the remainder in place of a library distribution, give the same content on
  // every machine, so the round number in a failure is enough to find it again.
  std::mt19937 random(20261218);
  // CR and LF are also pieces of their own, so lone ends, CR CR LF and LF CR come up by chance.
  // The NUL is built by count, as a literal would give an empty string.
  const std::string pieces[] = {"\r",
                                "\n",
                                "\r\n",
                                "st",
                                "stallion",
                                "x",
                                " ",
                                "\xFF",
                                std::string(1, '\0'),
                                "stallion, 1",
                                std::string(300, 'a')};
  for (int round = 0; round < 2000; ++round) {
    std::string content;
    // From 0 to 39 pieces, so empty content is among the rounds.
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) content += pieces[random() % std::size(pieces)];
    ASSERT_TRUE(agrees_with_the_plain_reading(content, 1 + random() % 512)) << "round " << round;
  }
}

// Files of CR LF ends only, as the game ships them, take a path that looks only for the key's
// lines: key lines first, last, side by side, across every sixteen-byte boundary, and lines that
// share only the key's first bytes.
TEST(RewriteLines, AgreesWithThePlainReadingOnFilesOfCrLfEndsOnly) {
  std::mt19937 random(20270103);
  // No piece holds a CR or an LF: one would send the content down the path that visits every line.
  // The runs of 15 and 17 bytes shift the line starts against the sixteen-byte steps, and the
  // empty piece allows empty lines.
  const std::string pieces[] = {"st",
                                "stallion",
                                "stallio",
                                "x",
                                " ",
                                "\xFF",
                                std::string(1, '\0'),
                                "stallion, 1",
                                std::string(15, 'a'),
                                std::string(17, 'b'),
                                ""};
  for (int round = 0; round < 3000; ++round) {
    std::string content;
    const int lines = static_cast<int>(random() % 12);
    for (int i = 0; i < lines; ++i) {
      for (int p = static_cast<int>(random() % 3); p >= 0; --p) {
        content += pieces[random() % std::size(pieces)];
      }
      // Only the last line may lack its end, in about half of the rounds, to cover both a key line
      // and an untouched line that stop at the end of the content.
      if (i + 1 < lines || random() % 2 == 0) content += "\r\n";
    }
    ASSERT_TRUE(agrees_with_the_plain_reading(content, 1 + random() % 64)) << "round " << round;
  }
}

// Short lines, line ends put right and replaced lines are joined, so that one call to the system
// writes a block of them.
TEST(RewriteLines, HandsOutWholeBlocksOfFewPieces) {
  std::string content;
  for (int i = 0; i < 20000; ++i) {
    content += i % 97 == 0 ? "stallion " + std::to_string(i) : "x" + std::string(i % 300, 'y');
    // Every fifth line has a lone LF, which keeps this content off the path for CR LF ends only
    // and makes the output come in many short pieces.
    content += i % 5 == 0 ? "\n" : "\r\n";
  }
  // The block size also sets which pieces are copied and joined: those under an eighth of it, at
  // most 2048 bytes. That is under 512 bytes for a block of 4096; with a block of 1 nothing is
  // joined and each byte is a block.
  for (const std::size_t block : {std::size_t{1}, std::size_t{4096}, std::size_t{256} << 10}) {
    std::vector<std::size_t> sizes;
    std::size_t pieces = 0;
    std::string out;
    ASSERT_TRUE(rewrite_lines(
        content, "stallion", "NEW",
        [&](std::span<const std::string_view> block) {
          std::size_t size = 0;
          for (const std::string_view piece : block) {
            size += piece.size();
            out.append(piece);
          }
          sizes.push_back(size);
          pieces = std::max(pieces, block.size());
          return true;
        },
        block));
    // Has to hold before the last size is read below.
    ASSERT_FALSE(sizes.empty());
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], block) << i;
    // An output that ends exactly on a block boundary must not be followed by an empty block.
    EXPECT_GT(sizes.back(), 0u);
    EXPECT_LE(sizes.back(), block);
    EXPECT_LE(pieces, 1024u) << block;  // what Linux takes in one gathered write
    EXPECT_EQ(out, testing::reference_rewrite(content, "stallion", "NEW"));
  }
}

// With blocks of one byte the first byte, the a, already fills a block. Its failed write has to
// end the work; going on would make nine calls, one for each byte.
TEST(RewriteLines, StopsWhenTheWriterFails) {
  int calls = 0;
  const auto replaced = rewrite_lines(
      "a\r\nb\r\nc\r\n", "x", "y",
      [&](std::span<const std::string_view>) {
        ++calls;
        return false;
      },
      1);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(calls, 1);
}

TEST(RewriteLines, CountsTheLinesItReplaced) {
  // The last case counts 2: xkey holds the key but does not begin with it, and the empty line
  // matches nothing.
  const std::pair<const char*, std::size_t> cases[] = {
      {"", 0}, {"a\r\nb", 0}, {"key\r\nkeyed\nkey", 3}, {"key\rxkey\r\n\r\nkey", 2}};
  for (const auto& [content, expected] : cases) {
    const auto replaced = rewrite_lines(content, "key", "NEW",
                                        [](std::span<const std::string_view>) { return true; });
    ASSERT_TRUE(replaced) << content;
    EXPECT_EQ(*replaced, expected) << content;
    EXPECT_EQ(has_line_beginning_with(content, "key"), expected > 0) << content;
  }
}

// Each CR is an empty line of its own and comes out as CR LF, 400000 bytes in all. Only the size
// is checked; a search for an LF alone from each line would run to the end of the content every
// time, about 20 thousand million steps, and show as a very slow test.
TEST(RewriteLines, LoneCarriageReturnsInALargeFileStayLinear) {
  std::string content(200000, '\r');
  const std::string out = rewrite(content, "k", "v");
  EXPECT_EQ(out.size(), content.size() * 2);
}

}  // namespace
}  // namespace vq
