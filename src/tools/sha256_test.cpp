/*
 * Checks sha256, sha256_portable and Sha256 fed in pieces against known digests and against each
 * other, for every message length from 0 to 300 bytes.
 */
#include "tools/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test vectors of FIPS 180-4 and NIST.
TEST(Sha256, KnownDigests) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    // The instruction path, where the processor has it, and the plain path must each give the
    // listed digest. The million-byte case compresses many whole blocks in one add.
    EXPECT_EQ(sha256_hex(sha256(c.message)), c.digest) << c.message.size() << " bytes";
    EXPECT_EQ(sha256_hex(sha256_portable(c.message)), c.digest) << c.message.size() << " bytes";
  }
}

// Every length around the block boundaries, added whole and in uneven pieces, gives the
// same digest with and without the processor's SHA instructions.
TEST(Sha256, PiecesAndBothWaysAgree) {
  std::string message;
  // A fixed formula makes neighbouring bytes differ, so a misplaced offset changes the digest.
  for (int i = 0; i < 300; ++i)
    message += static_cast<char>((i * 37 + 11) & 0xFF);
  // Lengths 0 to 300 cover the padding on either side of 56, 64, 120 and 128 bytes.
  for (size_t size = 0; size <= message.size(); ++size) {
    const std::string_view part(message.data(), size);
    const Sha256Digest whole = sha256_portable(part);
    EXPECT_EQ(sha256(part), whole) << size;
    Sha256 pieces;
    // Piece sizes run 1, 4, 13, 40, 51, 12, 37 and so on, never above 71, so pieces both fill and
    // overrun pending_. substr clamps the last piece at size.
    for (size_t at = 0, step = 1; at < size; at += step, step = step * 3 % 71 + 1)
      pieces.add(part.substr(at, step));
    EXPECT_EQ(pieces.finish(), whole) << size;
  }
}

}  // namespace
