/*
 * Computes SHA-256 digests. Sha256 gathers added bytes into 64-byte blocks and hands whole blocks
 * to compress; finish pads the message and reads the eight state words out big-endian. compress
 * runs each batch of blocks through plain C++ rounds, or through the SHA instructions on x86
 * processors found at start-up to have them, unless the object was made portable. Both ways take
 * and leave state_ in the same word order, A to H.
 */
#include "tools/sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define KORVANE_SHA_X86 1
#endif

namespace {

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::array<uint32_t, 8> kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n is never 0 in this file, so the shift by 32 - n stays below 32 bits.
constexpr uint32_t rotr(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

// SHA-256 reads its message words big-endian, whatever the processor's own byte order.
uint32_t load_big_endian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The rounds of FIPS 180-4, one block after another.
void compress_portable(std::array<uint32_t, 8>& state, const uint8_t* blocks, size_t count) {
  for (size_t b = 0; b < count; ++b) {
    const uint8_t* block = blocks + 64 * b;
    uint32_t w[64];
    for (int t = 0; t < 16; ++t)
      w[t] = load_big_endian(block + 4 * t);
    // Extends the block's 16 words to 64, each from four earlier words.
    for (int t = 16; t < 64; ++t) {
      const uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
      const uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    // The second working word is b2 because b already counts the blocks.
    uint32_t a = state[0], b2 = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
      const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                          kRoundConstants[static_cast<size_t>(t)] + w[t];
      const uint32_t t2 =
          (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b2) ^ (a & c) ^ (b2 & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b2;
      b2 = a;
      a = t1 + t2;
    }
    // Each block's result is added, modulo 2^32, to the state the block started from.
    state[0] += a;
    state[1] += b2;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#if KORVANE_SHA_X86

// Whether the processor has the SHA extensions and the SSE levels their code uses.
bool has_sha_instructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  // __get_cpuid returns 0 when the processor does not report the leaf; the SHA path is then never
  // taken.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = (c & (1u << 9)) != 0;
  const bool sse41 = (c & (1u << 19)) != 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  const bool sha = (b & (1u << 29)) != 0;
  return ssse3 && sse41 && sha;
}

// The same rounds with the SHA instructions: four rounds per group, the message schedule
// in four registers that take turns.
__attribute__((target("sha,sse4.1,ssse3"))) void compress_sha_ni(std::array<uint32_t, 8>& state,
                                                                 const uint8_t* blocks,
                                                                 size_t count) {
  const __m128i kByteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  // sha256rnds2 wants the eight working words as two registers, A B E F and C D G H. The shuffles
  // below build them from state_'s A to D and E to H.
  __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  tmp = _mm_shuffle_epi32(tmp, 0xB1);                // CDAB
  state1 = _mm_shuffle_epi32(state1, 0x1B);          // EFGH
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);  // ABEF
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);       // CDGH

  for (size_t b = 0; b < count; ++b) {
    const uint8_t* block = blocks + 64 * b;
    const __m128i abef_saved = state0;
    const __m128i cdgh_saved = state1;
    __m128i w[4];
    // Pass i runs rounds 4i to 4i+3 with four constants from index 4i, so 16 passes make the 64
    // rounds.
    for (int i = 0; i < 16; ++i) {
      if (i < 4) {
        // Only the first four passes load words from the block. kByteSwap makes each 32-bit word
        // big-endian, as load_big_endian does.
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)),
                                kByteSwap);
      }
      __m128i msg = _mm_add_epi32(
          w[i % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[4 * i])));
      // Each sha256rnds2 runs two rounds with the low two words of msg. The shuffle below brings
      // the upper two down for the second call.
      state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
      // Passes 3 to 14 finish the words of pass i+1: they add the words of passes i and i-1,
      // shifted by one word, then apply msg2. Pass 15 has no later pass to prepare.
      if (i >= 3 && i < 15) {
        __m128i& next = w[(i + 1) % 4];
        next = _mm_add_epi32(next, _mm_alignr_epi8(w[i % 4], w[(i + 3) % 4], 4));
        next = _mm_sha256msg2_epu32(next, w[i % 4]);
      }
      msg = _mm_shuffle_epi32(msg, 0x0E);
      state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
      // msg1 starts the words of pass i+3 in the register that held pass i-1's words, which are no
      // longer needed. Passes 1 to 12 cover passes 4 to 15.
      if (i >= 1 && i < 13) w[(i + 3) % 4] = _mm_sha256msg1_epu32(w[(i + 3) % 4], w[i % 4]);
    }
    // The feed-forward of every block: the saved state is added to the result.
    state0 = _mm_add_epi32(state0, abef_saved);
    state1 = _mm_add_epi32(state1, cdgh_saved);
  }

  // Turns the ABEF and CDGH registers back into A to D and E to H for storing.
  tmp = _mm_shuffle_epi32(state0, 0x1B);        // FEBA
  state1 = _mm_shuffle_epi32(state1, 0xB1);     // DCHG
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
  state1 = _mm_alignr_epi8(state1, tmp, 8);     // HGFE
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

// The processor is tested once, during static initialisation, and not on every compress call.
const bool kShaInstructions = has_sha_instructions();

#endif

}  // namespace

Sha256::Sha256(bool portable) : state_(kInitialState), portable_(portable) {}

void Sha256::compress(const uint8_t* blocks, size_t count) {
#if KORVANE_SHA_X86
  // portable_ forces the plain rounds even where the SHA instructions exist, so both ways can be
  // compared.
  if (kShaInstructions && !portable_) {
    compress_sha_ni(state_, blocks, count);
    return;
  }
#endif
  compress_portable(state_, blocks, count);
}

void Sha256::add(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t size = bytes.size();
  length_ += size;
  // Bytes left from an earlier add first fill the pending block. For example, with 60 pending and
  // 10 added, 4 complete the block and it is compressed, and the other 6 become the new pending
  // bytes.
  if (pending_size_ > 0) {
    const size_t take = std::min(size, pending_.size() - pending_size_);
    std::memcpy(pending_.data() + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    size -= take;
    // Still short of a block, so the bytes are held and nothing is compressed.
    if (pending_size_ < pending_.size()) return;
    compress(pending_.data(), 1);
    pending_size_ = 0;
  }
  // Whole blocks are compressed straight from the caller's bytes, without copying.
  const size_t blocks = size / 64;
  if (blocks > 0) compress(data, blocks);
  data += blocks * 64;
  size -= blocks * 64;
  if (size > 0) std::memcpy(pending_.data(), data, size);
  pending_size_ = size;
}

Sha256Digest Sha256::finish() {
  // The length is taken before the padding goes in, because add counts the padding into length_ as
  // well.
  const uint64_t bits = length_ * 8;
  // A one bit, zeros up to 8 bytes before a block's end, then the length in bits.
  uint8_t tail[72] = {0x80};
  // With 3 bytes pending ("abc") this gives 53: the 61-byte tail fills one block, with the length
  // in its last 8 bytes. With 56 or more pending the length no longer fits, so the tail runs into
  // a second block: 120 - 56 = 64, plus 8, is 72, the size of tail.
  const size_t zeros = (pending_size_ < 56 ? 56 : 120) - pending_size_;
  for (int i = 0; i < 8; ++i)
    tail[zeros + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  add(std::string_view(reinterpret_cast<const char*>(tail), zeros + 8));
  Sha256Digest digest;
  // Each state word goes out most significant byte first.
  for (size_t i = 0; i < 8; ++i) {
    digest[4 * i] = static_cast<uint8_t>(state_[i] >> 24);
    digest[4 * i + 1] = static_cast<uint8_t>(state_[i] >> 16);
    digest[4 * i + 2] = static_cast<uint8_t>(state_[i] >> 8);
    digest[4 * i + 3] = static_cast<uint8_t>(state_[i]);
  }
  return digest;
}

Sha256Digest sha256(std::string_view bytes) {
  Sha256 hash;
  hash.add(bytes);
  return hash.finish();
}

Sha256Digest sha256_portable(std::string_view bytes) {
  Sha256 hash(true);
  hash.add(bytes);
  return hash.finish();
}

std::string sha256_hex(const Sha256Digest& digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(64);
  for (uint8_t byte : digest) {
    // The high nibble comes first, so byte 0x0a gives "0a".
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}
