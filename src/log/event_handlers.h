#pragma once
// The handlers of the log's event lines. Each takes a parsed line and the game it belongs
// to and updates the game and its players. A line a handler cannot use draws a one-line
// warning on standard error and is otherwise ignored; there is nothing to report back.

#include "log/game.h"
#include "log/log_line.h"

void handle_kill(const LogLine& line, Game& game);        // "Kill"
void handle_item(const LogLine& line, Game& game);        // "Item"
void handle_connect(const LogLine& line, Game& game);     // "ClientConnect"
void handle_disconnect(const LogLine& line, Game& game);  // "ClientDisconnect"
void handle_begin(const LogLine& line, Game& game);       // "ClientBegin"
void handle_userinfo(const LogLine& line, Game& game);    // "ClientUserinfoChanged"
void handle_team_score(const LogLine& line, Game& game);  // "red"
void handle_score(const LogLine& line, Game& game);       // "score"
void handle_say(const LogLine& line, Game& game);         // "say" and "sayteam"
// "Weapon_Stats" (the OSP mod): the shots and hits by weapon and the damage of one entry,
// which replace what an earlier line of the entry gave (OSP writes the figures of the
// whole game so far).
void handle_weapon_stats(const LogLine& line, Game& game);
