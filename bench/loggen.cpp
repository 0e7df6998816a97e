// korvane-loggen: writes a games.log to standard output that reads like a real server's,
// the same bytes for the same arguments.
//
//   korvane-loggen [--seed N] [--games N | --bytes N] [--types dm,tdm,ctf,tourney]
//                  [--players MIN-MAX] [--bots PERCENT] [--drop PERCENT] [--cutoff PERCENT]
//
// Every game runs from a separator line and its InitGame line to its ShutdownGame line,
// with clients joining and leaving, name and team changes, item pickups, kills, chat and,
// in capture the flag, flag lines that follow the flag rules. A completed game ends with
// Exit, the team score line of team games and one score line per client whose score is
// the frags of the counting rules, so a run of korvane sees no score mismatch. Games
// without Exit (--drop, default 10%) and games cut off by a server restart without
// ShutdownGame (--cutoff, default 0%) can be mixed in. Item names outside the item table
// are used now and then; korvane reports those.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "log/vocabulary.h"

namespace {

// A small deterministic generator (splitmix64), the same on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    // Each call advances the state by a fixed step and mixes it, so the whole sequence depends
    // only on the seed. Every draw in the generator comes from this one stream, in a fixed order.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A whole number in [lo, hi].
  int range(int lo, int hi) {
    // The draw is reduced modulo the width of the range. For range(0, 99) the width is 100, so
    // percent(p) is true for p of the 100 values: p = 0 is never true and p = 100 is always true.
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  // The argument is a percentage, as given by --bots, --drop and --cutoff.
  bool percent(int p) { return range(0, 99) < p; }
  // An index drawn with the given weights.
  template <size_t N>
  int weighted(const int (&weights)[N]) {
    // Draws r below the sum of the weights and walks the table, subtracting each weight until r
    // falls inside one. With weights {0, 8, 2} the total is 10: r = 9 passes index 0 unchanged,
    // drops to 1 at index 1, and 1 < 2 returns index 2. A zero weight is never chosen.
    int total = 0;
    for (int w : weights)
      total += w;
    int r = range(0, total - 1), i = 0;
    while (r >= weights[i])
      r -= weights[i++];
    return i;
  }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    // A uniform index into v; v must not be empty.
    return v[static_cast<size_t>(range(0, static_cast<int>(v.size()) - 1))];
  }

 private:
  uint64_t state_;
};

// The command-line defaults. types holds game-type codes as parse maps them (0 dm, 1 tourney, 3
// tdm, 4 ctf), and main cycles through them in order.
struct Options {
  uint64_t seed = 1;
  // The number of games, used only while bytes is zero.
  long games = 20;
  long long bytes = 0;  // when set, games are written until the output reaches it
  std::vector<int> types = {0, 3, 4, 1};
  int min_players = 2;
  int max_players = 10;
  int bots = 30;
  int drop = 10;
  int cutoff = 0;
};

// The names mix caret-digit colour codes, non-ASCII UTF-8 bytes and characters such as <, > and &.
const std::vector<std::string> kHumanNames = {"^1Red^7Man",
                                              "Isgalamido",
                                              "Dono da Bola",
                                              "Zeh",
                                              "^4Blue^3Fox",
                                              "Mocinha",
                                              "Assasinu Credi",
                                              "J\xc3\xb6rg",
                                              "Ren\xc3\xa9",
                                              "^2Gr\xc3\xbcn^7zeug",
                                              "Oot",
                                              "<Killer>",
                                              "xXx^5Sn1per^7xXx",
                                              "Malandro",
                                              "Chessus",
                                              "UnnamedPlayer",
                                              "^6Pink^7Panther",
                                              "Fr\xc3\xa4ulein",
                                              "a&b",
                                              "Tank",
                                              "Anarki^3",
                                              "^9Ghost",
                                              "El \xc3\x91o\xc3\xb1o",
                                              "Quadro",
                                              "Vivi"};
const std::vector<std::string> kBotNames = {"Sarge", "Visor", "Major", "Doom",  "Xaero", "Hunter",
                                            "Klesk", "Uriel", "Slash", "Bones", "Orbb",  "Anarki"};
const std::vector<std::string> kModels = {"sarge",        "xian/default", "uriel/zael", "visor",
                                          "major/daemia", "doom",         "keel",       "hunter"};
const std::vector<std::string> kHosts = {"^1Red ^7Arena", "Code Miner Server", "^3Frag^7Fest #2",
                                         "Q3 Public"};
const std::vector<std::string> kDmMaps = {"q3dm1", "q3dm6", "q3dm7", "q3dm13", "q3dm17", "q3dm4"};
const std::vector<std::string> kTourneyMaps = {"q3tourney2", "q3tourney4", "q3dm17"};
const std::vector<std::string> kCtfMaps = {"q3ctf1", "q3ctf2", "q3ctf3", "q3ctf4"};
// None of these names is in the item table. item() picks one in about 2 of 1000 pickups, and the
// test expects korvane to report exactly these as unknown.
const std::vector<std::string> kOddItems = {"item_armor_jacket", "weapon_grapplinghook",
                                            "item_botroam"};
const std::vector<std::string> kChat = {"gg",  "lol", "nice shot",         "rematch?", "camper!",
                                        "brb", "wp",  "where is the quad", "ok"};
// Indexed by the cause number written in Kill lines, so the order matters. Entry 0 is unused, 16
// is MOD_LAVA, 18 MOD_TELEFRAG and 22 MOD_TRIGGER_HURT, and kill(), weighted_weapon() and
// drop_flags() use these numbers directly.
const char* const kWeaponMods[] = {"",
                                   "MOD_SHOTGUN",
                                   "MOD_GAUNTLET",
                                   "MOD_MACHINEGUN",
                                   "MOD_GRENADE",
                                   "MOD_GRENADE_SPLASH",
                                   "MOD_ROCKET",
                                   "MOD_ROCKET_SPLASH",
                                   "MOD_PLASMA",
                                   "MOD_PLASMA_SPLASH",
                                   "MOD_RAILGUN",
                                   "MOD_LIGHTNING",
                                   "MOD_BFG",
                                   "MOD_BFG_SPLASH",
                                   "MOD_WATER",
                                   "MOD_SLIME",
                                   "MOD_LAVA",
                                   "MOD_CRUSH",
                                   "MOD_TELEFRAG",
                                   "MOD_FALLING",
                                   "MOD_SUICIDE",
                                   "MOD_TARGET_LASER",
                                   "MOD_TRIGGER_HURT"};

// number is the slot printed in every line and is reused after a disconnect. team is 0 outside
// team games and 1 or 2 inside them. frags and captures feed the final score lines and the team
// totals.
struct Client {
  int number = 0;
  std::string name;
  bool bot = false;
  int skill = 0;
  int team = 0;
  int frags = 0;
  int captures = 0;
  std::string model;
};

// Flag states in flags_: a value of 0 or more is the index in clients_ of the carrier, kAtBase
// means the flag is home, and kDropped means it lies in the field.
constexpr int kAtBase = -2;
constexpr int kDropped = -1;

class Writer {
 public:
  // Prefixes the clock as minutes right-aligned to width 3 and two-digit seconds, so clock 125
  // gives "  2:05 ". Lines are buffered and written out once the buffer passes 1 MiB.
  void line(int clock, const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%3i:%02i ", clock / 60, clock % 60);
    out_ += stamp;
    out_ += text;
    out_ += '\n';
    if (out_.size() > (1 << 20)) flush();
  }
  void flush() {
    std::fwrite(out_.data(), 1, out_.size(), stdout);
    written_ += static_cast<long long>(out_.size());
    out_.clear();
  }
  // Counts the buffered bytes as well, so main's --bytes check also sees output not yet flushed.
  long long written() const { return written_ + static_cast<long long>(out_.size()); }

 private:
  std::string out_;
  long long written_ = 0;
};

// Simulates one game into out. clock is shared by reference with main, so consecutive games
// continue one server clock, and rnd is shared, so all games draw from one stream.
class GameSim {
 public:
  GameSim(Random& rnd, Writer& out, const Options& opt, int type, int& clock)
      : rnd_(rnd), out_(out), opt_(opt), type_(type), clock_(clock) {}

  // Writes one game; returns false when it was cut off without ShutdownGame.
  bool run() {
    // Types 3 (tdm) and 4 (ctf) are team games; 0 and 1 are not.
    const bool team_game = type_ > 2;
    const std::vector<std::string>& maps =
        type_ == 4 ? kCtfMaps : (type_ == 1 ? kTourneyMaps : kDmMaps);
    const std::string map = rnd_.pick(maps);
    // Tourney uses a fixed limit of 10. Elsewhere 50 appears twice in the list, so it is drawn
    // half the time.
    frag_limit_ = type_ == 1 ? 10 : rnd_.pick(std::vector<int>{20, 30, 50, 50});
    const int time_limit = type_ == 1 ? 10 : rnd_.pick(std::vector<int>{15, 20, 30});
    capture_limit_ = 8;
    out_.line(clock_, "------------------------------------------------------------");
    // The backslash-separated key/value pairs of a server info string. The game type, limits and
    // map come from the values drawn above.
    out_.line(clock_, "InitGame: \\sv_floodProtect\\1\\sv_maxPing\\0\\sv_hostname\\" +
                          rnd_.pick(kHosts) + "\\g_gametype\\" + std::to_string(type_) +
                          "\\sv_maxclients\\16\\fraglimit\\" + std::to_string(frag_limit_) +
                          "\\timelimit\\" + std::to_string(time_limit) + "\\capturelimit\\" +
                          std::to_string(capture_limit_) +
                          "\\version\\ioq3 1.36 linux-x86_64\\protocol\\68\\mapname\\" + map +
                          "\\gamename\\baseq3");
    const int start = clock_;
    // 70% of games run the full time limit in seconds; the rest stop earlier, but at least 120
    // seconds in. A 15-minute limit gives end = start + 900, or start plus 120 to 900.
    const int end = start + (rnd_.percent(70) ? time_limit * 60 : rnd_.range(120, time_limit * 60));
    // Both are drawn for every game, so the events of a game come out the same whatever --drop and
    // --cutoff are; only its ending differs.
    const bool with_exit = !rnd_.percent(opt_.drop);
    const bool cut_off = rnd_.percent(opt_.cutoff);

    // Tourney always has exactly two players.
    const int wanted = type_ == 1 ? 2 : rnd_.range(opt_.min_players, opt_.max_players);
    for (int i = 0; i < wanted; ++i)
      join(team_game);
    // Index 0 is unused, so flags_[1] is the red flag and flags_[2] the blue, matching the team
    // numbers.
    if (type_ == 4) flags_ = {0, kAtBase, kAtBase};

    std::string reason = "Timelimit hit.";
    // Each pass advances the clock 0 to 2 seconds and runs up to a third of the clients plus one
    // events; 9 clients give 0 to 4 events. A limit reached inside an event jumps the clock to end
    // and changes the exit reason.
    while (clock_ < end) {
      clock_ += rnd_.range(0, 2);
      const int events = rnd_.range(0, static_cast<int>(clients_.size()) / 3 + 1);
      for (int e = 0; e < events && !clients_.empty(); ++e) {
        if (!one_event(team_game)) {
          reason = type_ == 4 ? "Capturelimit hit." : "Fraglimit hit.";
          clock_ = end;
          break;
        }
      }
      // In about one pass in fifty, someone leaves, joins or changes team.
      if (rnd_.percent(2)) churn(team_game, wanted);
    }
    // A cut-off game has no Exit, no score lines and no ShutdownGame, as after a server restart.
    if (cut_off) return false;
    if (with_exit) {
      out_.line(clock_, "Exit: " + reason);
      if (team_game) {
        out_.line(clock_, "red:" + std::to_string(team_points(1)) +
                              "  blue:" + std::to_string(team_points(2)));
      }
      for (const Client& c : clients_) {
        // CTF scores add five per capture to the frags, so 3 frags and 2 captures give 13.
        int score = type_ == 4 ? c.frags + 5 * c.captures : c.frags;
        out_.line(clock_, "score: " + std::to_string(score) +
                              "  ping: " + std::to_string(c.bot ? 0 : rnd_.range(20, 120)) +
                              "  client: " + std::to_string(c.number) + " " + c.name);
      }
      // The pause between Exit and ShutdownGame.
      clock_ += rnd_.range(2, 15);
    }
    out_.line(clock_, "ShutdownGame:");
    out_.line(clock_, "------------------------------------------------------------");
    return true;
  }

 private:
  // Returns the lowest slot number that no current client holds, so the next joiner takes a
  // leaver's number. With at most 16 clients, the search ends by 16.
  int free_number() {
    for (int n = 0;; ++n) {
      bool used = false;
      for (const Client& c : clients_)
        used = used || c.number == n;
      if (!used) return n;
    }
  }

  // The client number is followed by the info string. The team goes under t, and bots add a skill
  // field such as 3.00.
  std::string userinfo(const Client& c) {
    std::string info = std::to_string(c.number) + " n\\" + c.name + "\\t\\" +
                       std::to_string(c.team) + "\\model\\" + c.model + "\\hmodel\\" + c.model +
                       "\\g_redteam\\\\g_blueteam\\\\c1\\4\\c2\\5\\hc\\100\\w\\0\\l\\0";
    if (c.bot) info += "\\skill\\" + std::to_string(c.skill) + ".00";
    return info + "\\tt\\0\\tl\\0";
  }

  bool name_in_use(const std::string& name) {
    for (const Client& c : clients_) {
      if (c.name == name) return true;
    }
    return false;
  }

  void join(bool team_game) {
    // Sixteen matches sv_maxclients in InitGame; any join beyond it is skipped without a line.
    if (clients_.size() >= 16) return;
    Client c;
    c.number = free_number();
    c.bot = rnd_.percent(opt_.bots);
    // A taken name is redrawn only while fewer than 12 clients exist. Past that, a duplicate is
    // accepted, because all 12 bot names could be in use and the loop would never end.
    do {
      c.name = c.bot ? rnd_.pick(kBotNames) : rnd_.pick(kHumanNames);
    } while (name_in_use(c.name) && clients_.size() < 12);
    c.skill = c.bot ? rnd_.range(1, 5) : 0;
    // The team alternates with the current count: the first joiner is red (1) and the second blue
    // (2).
    c.team = team_game ? 1 + static_cast<int>(clients_.size() % 2) : 0;
    c.model = rnd_.pick(kModels);
    out_.line(clock_, "ClientConnect: " + std::to_string(c.number));
    out_.line(clock_, "ClientUserinfoChanged: " + userinfo(c));
    clock_ += rnd_.range(0, 2);
    out_.line(clock_, "ClientBegin: " + std::to_string(c.number));
    clients_.push_back(c);
  }

  // This is true only in CTF; elsewhere flags_ stays at kAtBase.
  bool carries_flag(int index) const {
    return type_ == 4 && (flags_[1] == index || flags_[2] == index);
  }

  // A client leaves (not a flag carrier), another joins, or someone changes team.
  void churn(bool team_game, int wanted) {
    const int roll = rnd_.range(0, 9);
    // A roll below 4 removes a client when more than two remain. Otherwise, a roll below 8 adds
    // one while fewer than wanted + 2 are present, never in tourney. Failing both, in team
    // deathmatch one client switches team.
    if (roll < 4 && clients_.size() > 2) {
      int i = rnd_.range(0, static_cast<int>(clients_.size()) - 1);
      // A carrier is never removed, so a flag state always points at a present client; this roll
      // then does nothing.
      if (carries_flag(i)) return;
      out_.line(clock_,
                "ClientDisconnect: " + std::to_string(clients_[static_cast<size_t>(i)].number));
      clients_.erase(clients_.begin() + i);
      // Flag states hold client indexes; those above the leaver move down by one.
      for (int f = 1; f <= 2; ++f) {
        if (flags_[f] > i) flags_[f] -= 1;
      }
    } else if (roll < 8 && static_cast<int>(clients_.size()) < wanted + 2 && type_ != 1) {
      join(team_game);
    } else if (team_game && type_ == 3) {
      Client& c =
          clients_[static_cast<size_t>(rnd_.range(0, static_cast<int>(clients_.size()) - 1))];
      // 3 - team swaps 1 and 2.
      c.team = 3 - c.team;
      out_.line(clock_, "ClientUserinfoChanged: " + userinfo(c));
    }
  }

  // Sums frags, or captures in CTF, for one team. Both the red/blue line and the capture limit use
  // this total, and a negative frag total is written as 0.
  int team_points(int team) const {
    int points = 0;
    for (const Client& c : clients_) {
      if (c.team == team) points += type_ == 4 ? c.captures : c.frags;
    }
    return points < 0 ? 0 : points;
  }

  // One event; false when it ended the game by a limit.
  bool one_event(bool team_game) {
    // Out of 100: 0–71 is an item pickup, 72–92 a kill and 93–94 chat. 95–99 is a flag event in
    // CTF and another pickup otherwise.
    const int roll = rnd_.range(0, 99);
    if (roll < 72) return item();
    if (roll < 93) return kill(team_game);
    if (roll < 95) {
      const Client& c = rnd_.pick(clients_);
      // In team games, 30% of chat goes to the team; outside team games chat is always say.
      out_.line(clock_, std::string(rnd_.percent(70) || !team_game ? "say: " : "sayteam: ") +
                            c.name + ": " + rnd_.pick(kChat));
      return true;
    }
    if (type_ == 4) return flag_event();
    return item();
  }

  bool item() {
    const Client& c = rnd_.pick(clients_);
    std::string name;
    // 2 in 1000 pickups use an unknown item name.
    if (rnd_.range(0, 999) < 2) {
      name = rnd_.pick(kOddItems);
    } else {
      // Weapons, ammunition, health and armour are far more common than power-ups.
      static const int kWeights[kItems] = {8, 6, 8, 4, 4, 3, 3, 1, 6, 9, 3, 5, 4, 3, 1,
                                           6, 5, 6, 1, 9, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1};
      // The weights array is sized kItems, so there is one weight per item-table entry, by
      // position.
      name = std::string(kItemTable[rnd_.weighted(kWeights)].key);
    }
    out_.line(clock_, "Item: " + std::to_string(c.number) + " " + name);
    return true;
  }

  int weighted_weapon() {
    // Indexed like kWeaponMods. Index 0 has weight 0, so no empty cause is drawn. Causes above 13
    // come only from the telefrag branch and from the world and suicide lists in kill().
    static const int kWeights[] = {0, 8, 2, 10, 3, 6, 12, 14, 6, 4, 14, 6, 1, 1};
    const int cause = rnd_.weighted(kWeights);
    // The weighted draw is always made first, so the stream advances the same way whether or not a
    // telefrag is chosen.
    if (rnd_.percent(1)) return 18;  // telefrag
    return cause;
  }

  // The flag rules of a death: a carrier's flag drops, or goes home in lava or a trigger.
  void drop_flags(int victim, int cause) {
    if (type_ != 4) return;
    for (int f = 1; f <= 2; ++f) {
      // Lava (16) and trigger-hurt (22) send the flag home. Any other death leaves it dropped,
      // where flag_event can pick it up or return it.
      if (flags_[f] == victim) flags_[f] = cause == 16 || cause == 22 ? kAtBase : kDropped;
    }
  }

  bool kill(bool team_game) {
    const int n = static_cast<int>(clients_.size());
    const int victim = rnd_.range(0, n - 1);
    Client& v = clients_[static_cast<size_t>(victim)];
    const int roll = rnd_.range(0, 99);
    // 8% of kills are world deaths, and every kill is one when the victim is alone. These, and the
    // 5% suicides below, cost the victim one frag and drop any flag it held.
    if (roll < 8 || n < 2) {
      const int cause = rnd_.pick(std::vector<int>{19, 22, 16, 17, 22, 19});
      out_.line(clock_, "Kill: 1022 " + std::to_string(v.number) + " " + std::to_string(cause) +
                            ": <world> killed " + v.name + " by " + kWeaponMods[cause]);
      v.frags -= 1;
      drop_flags(victim, cause);
      return true;
    }
    if (roll < 13) {
      const int cause = rnd_.pick(std::vector<int>{7, 5, 9, 13, 20});
      out_.line(clock_, "Kill: " + std::to_string(v.number) + " " + std::to_string(v.number) + " " +
                            std::to_string(cause) + ": " + v.name + " killed " + v.name + " by " +
                            kWeaponMods[cause]);
      v.frags -= 1;
      drop_flags(victim, cause);
      return true;
    }
    // The killer is drawn among the other n - 1 clients by skipping the victim. With victim 2 and
    // n = 5, draws 0 to 3 map to clients 0, 1, 3 and 4.
    int killer = rnd_.range(0, n - 2);
    if (killer >= victim) ++killer;
    Client& k = clients_[static_cast<size_t>(killer)];
    // 85% of same-team kills are dropped with no line, and the victim keeps its frags.
    if (team_game && k.team == v.team && !rnd_.percent(15)) return true;  // mostly no team kill
    const int cause = weighted_weapon();
    out_.line(clock_, "Kill: " + std::to_string(k.number) + " " + std::to_string(v.number) + " " +
                          std::to_string(cause) + ": " + k.name + " killed " + v.name + " by " +
                          kWeaponMods[cause]);
    // A team kill costs the killer a frag.
    k.frags += team_game && k.team == v.team ? -1 : 1;
    drop_flags(victim, cause);
    // Only non-CTF games end by the frag limit; CTF ends in flag_event, by the capture limit.
    return type_ == 4 || k.frags < frag_limit_;
  }

  // Takes, pickups, returns and captures, each only where the flag's state allows it.
  bool flag_event() {
    const int p = rnd_.range(0, static_cast<int>(clients_.size()) - 1);
    Client& c = clients_[static_cast<size_t>(p)];
    const int own = c.team, enemy = 3 - c.team;
    const char* flag_name[] = {"", "team_CTF_redflag", "team_CTF_blueflag"};
    auto touch = [&](int f) {
      out_.line(clock_, "Item: " + std::to_string(c.number) + " " + flag_name[f]);
    };
    // If the enemy flag is home or dropped, the client takes it. Otherwise, a dropped own flag is
    // returned home. Otherwise, a client carrying the enemy flag while its own is home captures
    // it, which sends the enemy flag home.
    if (flags_[enemy] == kAtBase || flags_[enemy] == kDropped) {
      if (flags_[own] == p) return true;
      touch(enemy);
      flags_[enemy] = p;
    } else if (flags_[own] == kDropped) {
      touch(own);
      flags_[own] = kAtBase;
    } else if (flags_[enemy] == p && flags_[own] == kAtBase) {
      touch(own);
      flags_[enemy] = kAtBase;
      c.captures += 1;
      // The game ends once the team's summed captures reach the capture limit.
      if (team_points(own) >= capture_limit_) return false;
    }
    return true;
  }

  Random& rnd_;
  Writer& out_;
  const Options& opt_;
  int type_;
  int& clock_;
  int frag_limit_ = 20;
  int capture_limit_ = 8;
  std::vector<Client> clients_;
  std::vector<int> flags_ = {0, kAtBase, kAtBase};
};

// Every option takes a value. A trailing option without one, an unknown option, or a bad --players
// or --types value fails, and main then prints usage.
bool parse(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--seed") {
      opt.seed = std::strtoull(v.c_str(), nullptr, 10);
    } else if (a == "--games") {
      opt.games = std::strtol(v.c_str(), nullptr, 10);
    } else if (a == "--bytes") {
      opt.bytes = std::strtoll(v.c_str(), nullptr, 10);
    } else if (a == "--bots") {
      opt.bots = std::atoi(v.c_str());
    } else if (a == "--drop") {
      opt.drop = std::atoi(v.c_str());
    } else if (a == "--cutoff") {
      opt.cutoff = std::atoi(v.c_str());
    } else if (a == "--players") {
      if (std::sscanf(v.c_str(), "%d-%d", &opt.min_players, &opt.max_players) != 2) return false;
      // The player range must lie within 1 to 16, the server's client limit.
      if (opt.min_players < 1 || opt.max_players < opt.min_players || opt.max_players > 16) {
        return false;
      }
    } else if (a == "--types") {
      opt.types.clear();
      // Splits the value on commas, and each piece must be one of the four names. A repeated name
      // adds its type again, so main's rotation plays it more often.
      for (size_t at = 0; at <= v.size();) {
        size_t comma = v.find(',', at);
        std::string t = v.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (t == "dm")
          opt.types.push_back(0);
        else if (t == "tourney")
          opt.types.push_back(1);
        else if (t == "tdm")
          opt.types.push_back(3);
        else if (t == "ctf")
          opt.types.push_back(4);
        else
          return false;
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: korvane-loggen [--seed N] [--games N | --bytes N] "
                 "[--types dm,tdm,ctf,tourney] [--players MIN-MAX] [--bots PERCENT] "
                 "[--drop PERCENT] [--cutoff PERCENT]\n");
    return 2;
  }
  Random rnd(opt.seed);
  Writer out;
  int clock = 0;
  // With --bytes, the count of written and buffered bytes is checked only between games, so the
  // last game may run past the target. Otherwise the loop writes exactly opt.games games.
  for (long g = 0; opt.bytes > 0 ? out.written() < opt.bytes : g < opt.games; ++g) {
    // Types rotate in the listed order: dm,ctf plays dm, ctf, dm, ctf and so on.
    const int type = opt.types[static_cast<size_t>(g) % opt.types.size()];
    GameSim game(rnd, out, opt, type, clock);
    // The clock restarts at 0 after a cut-off game. Either way, the next game starts 0 to 10
    // seconds later.
    if (!game.run()) clock = 0;  // the server restarted: its clock starts again
    clock += rnd.range(0, 10);
  }
  // Writes whatever is still buffered.
  out.flush();
  return 0;
}
