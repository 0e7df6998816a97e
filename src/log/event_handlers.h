#pragma once
// The handlers of the log's event lines. Each takes a parsed line and the game it belongs
// to, updates the game and its players, and returns 1. A line a handler cannot use draws a
// one-line warning on standard error and is otherwise ignored.

#include "log/game.h"
#include "log/log_line.h"

int handle_kill(const LogLine& line, Game& game);        // "Kill"
int handle_item(const LogLine& line, Game& game);        // "Item"
int handle_connect(const LogLine& line, Game& game);     // "ClientConnect"
int handle_disconnect(const LogLine& line, Game& game);  // "ClientDisconnect"
int handle_begin(const LogLine& line, Game& game);       // "ClientBegin"
int handle_userinfo(const LogLine& line, Game& game);    // "ClientUserinfoChanged"
int handle_team_score(const LogLine& line, Game& game);  // "red"
int handle_score(const LogLine& line, Game& game);       // "score"
int handle_say(const LogLine& line, Game& game);         // "say" and "sayteam"
