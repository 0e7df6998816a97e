#pragma once
// What the history store keeps of a game's own lines, and how: the lines less what a
// visitor of the site should not see, named by their SHA-256 digest (the game's identity)
// and compressed with zlib. The store sits in a folder a web server serves, so it keeps
// nothing the site does not need: of a chat line (say, sayteam, tell and the voice chats)
// the speaker and no message, of a ClientConnect line the client's number and nothing a
// mod logs after it (an address, a key). Reading the kept lines gives the game reading its
// own lines gives, every figure alike.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/sha256.h"

// The lines as the store keeps them: lines ends every line with "\n" (as GameText
// does); so does the result. Keeping kept lines changes nothing.
std::string stored_lines(std::string_view lines);

// A game's kept lines, packed for the store.
struct PackedLines {
  Sha256Digest identity{};  // the digest of the kept lines: the game's identity
  std::string packed;       // the kept lines, compressed (a zlib stream)
  int64_t size = 0;         // bytes of the kept lines
  int64_t line_count = 0;   // lines of them
};

// The kept lines of a game's text (stored_lines) with their identity and line count,
// packed.
PackedLines pack_lines(std::string_view lines);

// The same, packed only when pack says so for their identity (a game the store has
// already needs no packing).
PackedLines pack_lines(std::string_view lines,
                       const std::function<bool(const Sha256Digest&)>& pack);

// The identity of a game's text: the digest of its kept lines.
Sha256Digest game_identity(std::string_view lines);

// The kept lines of packed, which must unpack to exactly size bytes; none when the bytes
// are no whole zlib stream of that size (a damaged store).
std::optional<std::string> unpack_lines(std::string_view packed, int64_t size);
