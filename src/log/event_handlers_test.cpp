/*
 * Tests the event handlers end to end: each case feeds a whole log text through read_one_game, so
 * lines reach their handlers as in a run. It then checks the warnings captured from standard error
 * along with the counts, series and player fields the handlers filled. Every game has three
 * clients joining at 0:10, and that first connection moves the game's start. So series times are
 * seconds from 0:10: a line at 1:00 is 50, and the shutdown at 5:00 is 290.
 */
#include "log/event_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/settings.h"
#include "testing/log_text.h"
#include "testing/settings_guard.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using testing_support::read_one_game;

namespace {

// Copies the count used elements of an array into a vector, so a whole series can be compared in
// one expectation.
std::vector<int32_t> values(const zel_iarray_ptr& a) {
  return std::vector<int32_t>(a->elems, a->elems + a->count);
}

// A game of the given type with clients 1 (A, red), 2 (B, red) and 3 (C, blue) at 0:10.
std::string game_with(int type, const std::string& events) {
  // A and B are on team 1 with handicaps 100 and 90, and C is on team 2 without one. Events go
  // between these joins and the shutdown at 5:00.
  return " 0:00 InitGame: \\g_gametype\\" + std::to_string(type) + "\\mapname\\m1\n" +
         " 0:10 ClientConnect: 1\n"
         " 0:10 ClientUserinfoChanged: 1 n\\A\\t\\1\\hc\\100\n"
         " 0:10 ClientConnect: 2\n"
         " 0:10 ClientUserinfoChanged: 2 n\\B\\t\\1\\hc\\90\n"
         " 0:10 ClientConnect: 3\n"
         " 0:10 ClientUserinfoChanged: 3 n\\C\\t\\2\n" +
         events + " 5:00 ShutdownGame:\n";
}

struct GameRun {
  std::unique_ptr<Game> game;
  std::string console;
};

GameRun run(int type, const std::string& events) {
  // Capture spans the whole read, setup lines included, so an expected empty console also shows
  // that the three joins draw no warning.
  CaptureStderr();
  GameRun r;
  r.game = read_one_game(game_with(type, events));
  r.console = GetCapturedStderr();
  return r;
}

TEST(HandleKill, KillsSuicidesAndTeamKills) {
  struct Case {
    const char* name;
    int type;
    const char* line;
    // A's and B's kills, frags, deaths, suicides, team kills; game kills, frags, suicides
    int a_kills, a_frags, a_deaths, a_suicides, a_team_kills;
    int b_deaths, g_kills, g_frags, g_suicides, g_team_kills;
  };
  // A world kill and a self kill both cost A a frag and count as a suicide. In type 0 the teams of
  // A and B do not matter. In type 3, killing B is a team kill: a frag lost, and no kill for A or
  // the game.
  const Case cases[] = {
      {"world kill", 0, " 1:00 Kill: 1022 1 19: <world> killed A by MOD_FALLING\n", 0, -1, 1, 1, 0,
       0, 0, -1, 1, 0},
      {"self kill", 0, " 1:00 Kill: 1 1 7: A killed A by MOD_ROCKET_SPLASH\n", 0, -1, 1, 1, 0, 0, 0,
       -1, 1, 0},
      {"kill of another", 0, " 1:00 Kill: 1 2 10: A killed B by MOD_RAILGUN\n", 1, 1, 0, 0, 0, 1, 1,
       1, 0, 0},
      {"same team in deathmatch", 0, " 1:00 Kill: 1 2 10: A killed B\n", 1, 1, 0, 0, 0, 1, 1, 1, 0,
       0},
      {"team kill", 3, " 1:00 Kill: 1 2 10: A killed B\n", 0, -1, 0, 0, 1, 1, 0, -1, 0, 1},
      {"enemy kill in team game", 3, " 1:00 Kill: 1 3 10: A killed C\n", 1, 1, 0, 0, 0, 0, 1, 1, 0,
       0},
  };
  for (const Case& c : cases) {
    GameRun r = run(c.type, c.line);
    EXPECT_EQ(r.console, "") << c.name;
    const Game& g = *r.game;
    const GamePlayer& a = *g.players[0];
    EXPECT_EQ(a.kills, c.a_kills) << c.name;
    EXPECT_EQ(a.frags, c.a_frags) << c.name;
    EXPECT_EQ(a.deaths, c.a_deaths) << c.name;
    EXPECT_EQ(a.suicides, c.a_suicides) << c.name;
    EXPECT_EQ(a.team_kills, c.a_team_kills) << c.name;
    EXPECT_EQ(g.players[1]->deaths, c.b_deaths) << c.name;
    EXPECT_EQ(g.kills, c.g_kills) << c.name;
    EXPECT_EQ(g.frags, c.g_frags) << c.name;
    EXPECT_EQ(g.suicides, c.g_suicides) << c.name;
    EXPECT_EQ(g.team_kills, c.g_team_kills) << c.name;
    // Every case is one line with one victim, so the game records exactly one death.
    EXPECT_EQ(g.deaths, 1) << c.name;
  }
}

TEST(HandleKill, TeamKillKeepsKillsOfAndScoresTheTeam) {
  GameRun r = run(3, " 1:00 Kill: 1 2 10: A killed B\n 1:30 Kill: 1 3 6: A killed C\n");
  const Game& g = *r.game;
  const GamePlayer& a = *g.players[0];
  // kills_of counts team and enemy victims alike, by the victim's entry; only the cause tables
  // keep the team kill apart.
  EXPECT_EQ(a.kills_of[1], 1);
  EXPECT_EQ(a.kills_of[2], 1);
  EXPECT_EQ(a.kills_by_cause[10], 0);
  EXPECT_EQ(a.team_kills_by_cause[10], 1);
  EXPECT_EQ(a.kills_by_cause[6], 1);
  EXPECT_EQ(g.team_kills_by_team[1], 1);
  EXPECT_EQ(g.kills_by_team[1], 1);
  EXPECT_EQ(g.team_score[1], 0);
  // Red's score series: the start point, -1 at the team kill (1:00 is 50), back to 0 at the kill
  // of C (80), then the closing point at 290.
  EXPECT_EQ(values(g.score_values[1]), (std::vector<int32_t>{0, -1, 0, 0}));
  EXPECT_EQ(values(g.score_times[1]), (std::vector<int32_t>{0, 50, 80, 290}));
  // The killer's series: first point, two kills, closing point.
  EXPECT_EQ(values(a.event_frags), (std::vector<int32_t>{0, -1, 0, 0}));
  // Victims and causes of -1 mark the first and closing points, which are not kills.
  EXPECT_EQ(values(a.event_victims), (std::vector<int32_t>{-1, 1, 2, -1}));
  EXPECT_EQ(values(a.event_causes), (std::vector<int32_t>{-1, 10, 6, -1}));
  EXPECT_EQ(values(a.event_times), (std::vector<int32_t>{0, 50, 80, 290}));
  EXPECT_EQ(values(g.players[1]->event_times), (std::vector<int32_t>{0, 290}))
      << "being killed adds no point";
}

TEST(HandleKill, UnknownClientsAndCauses) {
  GameRun r = run(0,
                  " 1:00 Kill: 9 1 10: X killed A\n"
                  " 1:01 Kill: 1 2 30: A killed B\n"
                  " 1:02 Kill: 1 2 -4: A killed B\n"
                  " 1:03 Kill: 1\n");
  // An unknown killer skips the line. The unknown causes 30 and -4 draw a warning, but the kill
  // still counts under cause 0. A line without a victim reads the victim as -1.
  EXPECT_EQ(r.console,
            "  KILL : Unknown client 9 kills 1\n"
            "unknown weap : 30\n"
            "unknown weap : -4\n"
            "  KILL : Unknown client 1 kills -1\n");
  EXPECT_EQ(r.game->players[0]->kills_by_cause[0], 2);
  EXPECT_EQ(r.game->kills, 2);
}

TEST(CaptureTheFlag, FlagStateMachine) {
  // A (red) and C (blue); B is red too.
  GameRun r = run(4,
                  " 1:00 Item: 3 team_CTF_redflag\n"    // C takes the red flag
                  " 1:10 Kill: 1 3 16: A killed C\n"    // carrier in lava: flag back at base
                  " 1:20 Item: 3 team_CTF_redflag\n"    // taken again
                  " 1:30 Kill: 1 3 6: A killed C\n"     // dropped
                  " 1:40 Item: 2 team_CTF_redflag\n"    // B returns it
                  " 2:00 Item: 1 team_CTF_blueflag\n"   // A takes the blue flag
                  " 2:10 Kill: 1022 1 22: world\n"      // trigger hurt: blue flag at base
                  " 2:20 Item: 1 team_CTF_blueflag\n"   // A takes it again
                  " 2:30 Item: 1 team_CTF_redflag\n"    // A touches his own flag at base: capture
                  " 3:00 Item: 3 team_CTF_redflag\n"    // C takes the red flag
                  " 3:10 Kill: 1 3 6: A killed C\n"     // dropped
                  " 3:20 Item: 3 team_CTF_redflag\n");  // C picks it up in the field
  EXPECT_EQ(r.console, "");
  const Game& g = *r.game;
  // Takes count by the taking team: C took the red flag from its base at 1:00, 1:20 and 3:00. The
  // line at 3:20 is a pickup in the field, since the flag lay dropped after 3:10.
  EXPECT_EQ(g.flag_takes[2], 3) << "red flag taken from its base by blue";
  EXPECT_EQ(g.flag_takes[1], 2) << "blue flag taken by red";
  EXPECT_EQ(g.flag_pickups[2], 1);
  EXPECT_EQ(g.flag_returns[1], 1);
  EXPECT_EQ(g.captures[1], 1);
  // Carrier deaths: C at 1:10, 1:30 and 3:10, and A at 2:10. A's three kills of a carrier credit
  // red; the world's kill of A credits nobody.
  EXPECT_EQ(g.carrier_deaths[2], 3);
  EXPECT_EQ(g.carrier_deaths[1], 1);
  EXPECT_EQ(g.carrier_kills[1], 3);
  EXPECT_EQ(g.carrier_kills[2], 0) << "the world is no player";
  // flag_state holds the carrier's entry index, or kFlagAtBase.
  EXPECT_EQ(g.flag_state[1], 2) << "C carries the red flag";
  EXPECT_EQ(g.flag_state[2], kFlagAtBase);
  EXPECT_EQ(values(g.capture_values[1]), (std::vector<int32_t>{0, 1, 1}));
  // The capture at 2:30 lands at 140, followed by the closing point at 290.
  EXPECT_EQ(values(g.capture_times[1]), (std::vector<int32_t>{0, 140, 290}));
  // A's three touches of a flag (2:00, 2:20, 2:30) count as item pickups.
  EXPECT_EQ(g.players[0]->item_pickups, 3);
}

TEST(HandleItem, ItemsUnknownItemsAndClients) {
  GameRun r = run(0,
                  " 1:00 Item: 1 item_health_large\n"
                  " 1:01 Item: 1 item_health\n"
                  " 1:02 Item: 1 item_health_mega\n"
                  " 1:03 Item: 1 item_armor_jacket\n"
                  " 1:04 Item: 7 item_health\n"
                  // The name is the word after the number, whatever follows it.
                  " 1:05 Item: 1 item_health_mega dropped\n"
                  " 1:06 Item: 1   item_health \n"
                  " 1:07 Item: 1 item_health_megaX\n");
  EXPECT_EQ(r.console,
            "Unknown item :  1 item_armor_jacket\nUnknown client\n"
            "Unknown item :  1 item_health_megaX\n");
  const Game& g = *r.game;
  // Index 17 holds the one large health; 16 and 18 hold the two plain and two mega pickups. The
  // padded line and the line with a trailing word count, while the unknown names do not.
  EXPECT_EQ(g.items[17], 1);
  EXPECT_EQ(g.items[16], 2);
  EXPECT_EQ(g.items[18], 2);
  EXPECT_EQ(g.players[0]->items[17], 1);
  // Pickups count every Item line: A's seven, unknown items included. The game's eight add the
  // line of unknown client 7.
  EXPECT_EQ(g.players[0]->item_pickups, 7);
  EXPECT_EQ(g.item_pickups, 8);
}

TEST(HandleClients, ConnectDisconnectBeginWarnings) {
  GameRun r = run(0,
                  " 1:00 ClientConnect: 1\n"
                  " 1:10 ClientDisconnect: 2\n"
                  " 1:20 ClientDisconnect: 8\n"
                  " 1:30 ClientBegin: 8\n"
                  " 1:40 ClientConnect: 2\n"
                  " 1:41 ClientConnect:\n");
  // Client 8 draws one warning for its disconnect and one for its begin. The last line comes from
  // the re-joined client 2, which never sent a name.
  EXPECT_EQ(r.console,
            "Client 1 connected twice !\n"
            "client 8 disconnected before connecting\n"
            "Unknown client\n"
            "ClientConnect without client number\n"
            "<null>-name ---> client 2 on map m1 at 0:10\n");
  const Game& g = *r.game;
  ASSERT_EQ(g.player_count, 4);
  EXPECT_EQ(g.players[1]->client, kClientGone);
  // Client 2 left at 1:10 after joining at 0:10, so 60 seconds. Its new entry, from 1:40 to the
  // shutdown at 5:00, gets 200, while the old entry keeps kClientGone.
  EXPECT_EQ(g.players[1]->play_time, 60);
  EXPECT_EQ(g.players[3]->client, 2);
  EXPECT_EQ(g.players[3]->play_time, 200);
}

TEST(HandleClients, NegativeClientNumbersMakeNoEntry) {
  // -1 is what a line without a readable number reads as, and -2 marks a disconnected
  // entry: neither may become an entry that numberless lines are then booked to.
  GameRun r = run(0,
                  " 1:00 ClientConnect: -1\n"
                  " 1:01 ClientConnect: -2\n"
                  " 1:02 ClientDisconnect: 3\n"
                  " 1:03 ClientConnect: -0x2\n"
                  " 1:04 Item: weapon_railgun\n"
                  " 1:05 ClientBegin:\n"
                  " 1:06 Kill: 1 x\n");
  // The connects with -1, -2 and -0x2 are each refused. The numberless Item and Begin and the Kill
  // with an unreadable victim each draw a warning.
  EXPECT_EQ(r.console,
            "ClientConnect without client number\n"
            "ClientConnect without client number\n"
            "ClientConnect without client number\n"
            "Unknown client\n"
            "Unknown client\n"
            "  KILL : Unknown client 1 kills -1\n");
  const Game& g = *r.game;
  EXPECT_EQ(g.player_count, 3);
  EXPECT_EQ(g.players[2]->client, kClientGone);
  // The numberless Item still counts for the game but for no entry, which the loop below checks.
  EXPECT_EQ(g.item_pickups, 1);
  for (const auto& p : g.players)
    EXPECT_EQ(p->item_pickups, 0) << p->client;
}

TEST(HandleUserinfo, NamesTeamsAndBots) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  struct Case {
    const char* name;
    bool replace_spaces;
    const char* line;
    const char* display;
    const char* raw;
    int skill, team, handicap;
  };
  // A bot's skill (3.00 reads as 3) is added to its shown name. Team and handicap stay -1 when the
  // line has no t or hc key.
  const Case cases[] = {
      {"bot", false, " 1:00 ClientUserinfoChanged: 1 n\\Bot\\t\\0\\skill\\4\n", "Bot_[4]", "Bot", 4,
       0, -1},
      {"bot skill 3.00", false, " 1:00 ClientUserinfoChanged: 1 n\\Bot\\skill\\3.00\n", "Bot_[3]",
       "Bot", 3, -1, -1},
      {"slash", false, " 1:00 ClientUserinfoChanged: 1 n\\A/B\\t\\2\\hc\\70\n", "A/B", "A/B", -1, 2,
       70},
      {"spaces kept", false, " 1:00 ClientUserinfoChanged: 1 n\\<A *B>\\t\\1\n", "<A *B>", "<A *B>",
       -1, 1, -1},
      {"spaces replaced", true, " 1:00 ClientUserinfoChanged: 1 n\\<A *B>\\t\\1\n", "_A__B_",
       "<A *B>", -1, 1, -1},
      // A name keeps its bytes from 128 up (UTF-8 or Latin-1); control bytes become '_'.
      {"high bytes", false,
       " 1:00 ClientUserinfoChanged: 1 n\\J\xc3\xb6\x1b"
       "e\\t\\7\n",
       "J\xc3\xb6_e",
       "J\xc3\xb6\x1b"
       "e",
       -1, 7, -1},
      {"Latin-1 bytes", true, " 1:00 ClientUserinfoChanged: 1 n\\J\xf6rg \x7f/\\t\\1\n",
       "J\xf6rg_\x7f/", "J\xf6rg \x7f/", -1, 1, -1},
  };
  // Set per case; the guard puts the setting back after the test.
  for (const Case& c : cases) {
    settings().replace_spaces = c.replace_spaces;
    GameRun r = run(3, c.line);
    const GamePlayer& a = *r.game->players[0];
    // In these cases, replacing turns blanks and '<', '*', '>' into '_' but keeps bytes from 127
    // up and '/'. A control byte becomes '_' even without replacing, and raw_name keeps the bytes
    // as sent.
    EXPECT_EQ(a.name, c.display) << c.name;
    EXPECT_EQ(a.raw_name, c.raw) << c.name;
    EXPECT_EQ(a.skill, c.skill) << c.name;
    EXPECT_EQ(a.team, c.team) << c.name;
    EXPECT_EQ(a.handicap, c.handicap) << c.name;
  }
}

TEST(HandleUserinfo, OddTeamsIndexNoTeamAndUnknownClientsAreSkipped) {
  GameRun r = run(3,
                  " 1:00 ClientUserinfoChanged: 1 n\\A\\t\\7\n"
                  " 1:01 Kill: 1 3 6: A killed C\n"
                  " 1:02 ClientUserinfoChanged: 9 n\\Ghost\\t\\1\n"
                  " 1:03 ClientUserinfoChanged: 2 t\\2\n");
  // Client 9 has no entry. "t\2" without a backslash before it is not read as a team key and draws
  // the STRANGE line.
  EXPECT_EQ(r.console, "  UINFO: Unknown client 9\nSTRANGE :  2 t\\2\n");
  const Game& g = *r.game;
  // A's team 7 is not a team index, so A's kill of C is booked to team 0 and its score.
  EXPECT_EQ(g.kills_by_team[0], 1);
  EXPECT_EQ(g.team_score[0], 1);
  // was_red is 1 from the setup line that put A on team 1.
  EXPECT_EQ(g.players[0]->was_red, 1);
  EXPECT_EQ(g.players[1]->name, "B");
  EXPECT_EQ(g.players[1]->was_blue, 0) << "\\t\\ is not in ' 2 t\\2'";
}

TEST(HandleScores, ServerTeamScoreAndPlayerScores) {
  GameRun dm = run(0,
                   " 1:00 Kill: 1 2 10: A killed B\n"
                   " 4:59 red:8  blue:3\n"
                   " 4:59 score: 1  ping: 50  client: 1 A\n"
                   " 4:59 score: 5  ping: 60  client: 2 B\n"
                   " 4:59 score: 5  ping: 60  client: 9 Z\n"
                   " 4:59 score: 5  client: 2 B\n"
                   " 4:59 ClientConnect: 5\n"
                   " 4:59 score: 2  ping: 1  client: 5 X\n");
  // A mismatch note ends without a newline, so the warning printed next continues its line. A's
  // score of 1 equals its one frag and draws no note, and B's two score lines give one note.
  EXPECT_EQ(dm.console,
            "\nB : _score-mismatch_(q3:5 - 0)_ <- "
            "  SCORE: Unknown client 9\n"
            "\n(no name) : _score-mismatch_(q3:2 - 0)_ <- "
            "<null>-name ---> client 5 on map m1 at 0:10\n");
  EXPECT_EQ(dm.game->server_score[1], 8);
  EXPECT_EQ(dm.game->server_score[2], 3);
  EXPECT_EQ(dm.game->players[0]->ping, 50);
  EXPECT_EQ(dm.game->players[1]->score, 5);

  GameRun ctf = run(4, " 4:59 score: 5  ping: 60  client: 2 B\n 4:59 red:4 blue:x\n");
  EXPECT_EQ(ctf.console, "") << "no mismatch warning in capture the flag";
  EXPECT_EQ(ctf.game->server_score[1], 4);
  // An unreadable blue figure reads as 0, while red's 4 still counts as a server score. A line
  // with no readable figure, or no line at all, sets none.
  EXPECT_EQ(ctf.game->server_score[2], 0);
  EXPECT_EQ(ctf.game->has_server_score, 1);

  GameRun cut = run(4, " 4:59 red:x\n");
  EXPECT_EQ(cut.game->has_server_score, 0) << "a score line without a score gives none";
  EXPECT_EQ(run(4, "").game->has_server_score, 0);
}

TEST(HandleSay, SpeakerMatchesTheRawName) {
  std::string events =
      " 0:20 ClientConnect: 4\n"
      " 0:20 ClientUserinfoChanged: 4 n\\A B\n"
      " 1:00 say: A: hello\n"
      " 1:01 sayteam: A: team\n"
      " 1:02 say: A B: hi\n"
      " 1:03 say:\n"
      " 1:04 say: C:\n";
  GameRun r = run(0, events);
  const Game& g = *r.game;
  // All five say lines count for the game, the empty one included; A gets the plain line and the
  // team line.
  EXPECT_EQ(g.chat_lines, 5);
  EXPECT_EQ(g.players[0]->chat_lines, 2);
  EXPECT_EQ(g.players[3]->chat_lines, 0) << "a name with a blank never matches";
  // C is credited for the bare "C:" line.
  EXPECT_EQ(g.players[2]->chat_lines, 1);

  std::string long_word(10000, 'w');
  // A speaker word of 10000 bytes is still counted as a chat line.
  GameRun big = run(0, " 1:00 say: " + long_word + ": x\n");
  EXPECT_EQ(big.game->chat_lines, 1);
}

TEST(HandleWeaponStats, FiguresOfTheLine) {
  GameRun r = run(0,
                  " 4:58 Weapon_Stats: 1 Gauntlet:0:8:0:0 MachineGun:152:23:0:0 None:5:5:0:0 "
                  "R.Launcher:44:18:12:1 Lightning:209:78:6:1 G.Launcher:3:1:1:1 Railgun:9:4:2:0 "
                  "Plasmagun:126:19:6:1 BFG:2:1:1:0 Grapple:1:1:0:0 Shotgun:-4:0x10 Given:3185 "
                  "Recvd:1081 Armor:550 Health:100\n"
                  " 4:58 Weapon_Stats: 2 Machinegun:10:2:0:0 LightningGun:20:5:0:0 Given:9\n");
  // Only Grapple is unknown; the rest of the line is still read.
  EXPECT_EQ(r.console, "  WEAPON_STATS : unknown field Grapple:1:1:0:0\n");
  const Game& g = *r.game;
  ASSERT_NE(g.players[0]->weapon_stats, nullptr);
  const WeaponStats& a = *g.players[0]->weapon_stats;
  // The slots in the order these arrays assert: Gauntlet, MachineGun, Shotgun, G.Launcher,
  // R.Launcher, Lightning, Railgun, Plasmagun, BFG. None is taken without a slot or warning.
  // Shotgun's 0x10 hits read as 16, and its -4 shots read as 0.
  const std::array<int64_t, kStatWeapons> shots = {0, 152, 0, 3, 44, 209, 9, 126, 2};
  const std::array<int64_t, kStatWeapons> hits = {8, 23, 16, 1, 18, 78, 4, 19, 1};
  EXPECT_EQ(a.shots, shots) << "a negative number counts as 0";
  EXPECT_EQ(a.hits, hits);
  EXPECT_EQ(a.damage_given, 3185);
  EXPECT_EQ(a.damage_received, 1081);
  EXPECT_EQ(a.armor_taken, 550);
  EXPECT_EQ(a.health_taken, 100);

  ASSERT_NE(g.players[1]->weapon_stats, nullptr);
  const WeaponStats& b = *g.players[1]->weapon_stats;
  EXPECT_EQ(b.shots[kStatMachinegun], 10) << "both spellings of a weapon";
  EXPECT_EQ(b.hits[kStatLightningGun], 5);
  EXPECT_EQ(b.damage_given, 9);
  // A key missing from the line leaves its figure at 0.
  EXPECT_EQ(b.damage_received, 0);
  EXPECT_EQ(g.players[2]->weapon_stats, nullptr) << "no line, no figures";
  EXPECT_TRUE(game_has_weapon_stats(g));
  EXPECT_FALSE(game_has_weapon_stats(*run(0, "").game));
}

TEST(HandleWeaponStats, TheLineAfterADisconnectIsTheLeavingPlayers) {
  GameRun r = run(0,
                  " 1:00 Weapon_Stats: 2 Shotgun:10:1:0:0\n"
                  " 2:00 ClientDisconnect: 2\n"
                  " 2:00 Weapon_Stats: 2 Shotgun:30:9:0:0 Given:200\n"
                  " 2:10 ClientConnect: 2\n"
                  " 2:10 ClientUserinfoChanged: 2 n\\B\n"
                  " 4:58 Weapon_Stats: 2 Railgun:5:5:0:0\n"
                  " 4:58 Weapon_Stats: 1 Railgun:1:0:0:0\n"
                  " 4:58 Weapon_Stats: 1 Railgun:7:2:0:0\n"
                  " 4:58 Weapon_Stats: 9 Railgun:7:2:0:0\n"
                  " 4:58 Weapon_Stats:\n");
  // Client 9 has no entry, and the numberless line reads its client as -1.
  EXPECT_EQ(r.console,
            "  WEAPON_STATS : Unknown client 9\n"
            "  WEAPON_STATS : Unknown client -1\n");
  const Game& g = *r.game;
  ASSERT_EQ(g.player_count, 4);
  const WeaponStats& left = *g.players[1]->weapon_stats;
  // The line right after the disconnect goes to the leaving entry and replaces its 1:00 figures.
  // Client 2's line at 4:58 goes to its new entry, which is why railgun stays 0 here.
  EXPECT_EQ(left.shots[kStatShotgun], 30) << "a later line replaces the figures";
  EXPECT_EQ(left.hits[kStatShotgun], 9);
  EXPECT_EQ(left.damage_given, 200);
  EXPECT_EQ(left.shots[kStatRailgun], 0);
  EXPECT_EQ(g.players[3]->weapon_stats->shots[kStatRailgun], 5) << "the new entry of client 2";
  // Of client 1's two lines, the later one stands.
  EXPECT_EQ(g.players[0]->weapon_stats->shots[kStatRailgun], 7);
}

}  // namespace
