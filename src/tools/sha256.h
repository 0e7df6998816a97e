#pragma once
// SHA-256 (FIPS 180-4): the digest that names a game in the history store by its own text.
// Written here rather than taken from a library: it is small, and the processors that have
// the SHA instructions get them (a game's lines are hashed on every run that reads them).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  // portable: the rounds in plain code even where the processor has SHA instructions.
  explicit Sha256(bool portable = false);
  // Adds bytes to the message; may be called any number of times.
  void add(std::string_view bytes);
  // The digest of everything added. The object is spent afterwards: add nothing more.
  Sha256Digest finish();

 private:
  void compress(const uint8_t* blocks, size_t count);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};  // bytes of an unfinished block
  size_t pending_size_ = 0;
  uint64_t length_ = 0;  // bytes added
  bool portable_ = false;
};

// The digest of bytes in one call.
Sha256Digest sha256(std::string_view bytes);

// The same digest computed without the processor's SHA instructions (the tests check that
// both ways agree).
Sha256Digest sha256_portable(std::string_view bytes);

// The digest as 64 lower-case hex digits.
std::string sha256_hex(const Sha256Digest& digest);
