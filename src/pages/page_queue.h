#pragma once
// The pages still to write in a run. Pages are taken last-queued-first, so the site is
// written depth-first: a game's page, then the player pages it queued, then the next game.
// The queue grows as needed.

#include <optional>
#include <string>
#include <vector>

struct QueuedPage {
  std::string template_name;          // relative to the template folder
  std::string output_name;            // relative to the output folder
  std::optional<std::string> params;  // the page's parameter string (GAMEID, PLAYERID)
};

struct PageQueue {
  std::vector<QueuedPage> pages;  // the last entry is taken first
};

// Queues a page; params may be null (a page without parameters).
void page_queue_push(PageQueue& queue, const char* template_name, const char* output_name,
                     const char* params);

// True when a queued (not yet taken) page has this template name.
bool page_queue_has_template(const PageQueue& queue, const char* template_name);
