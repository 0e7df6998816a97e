/*
 * Appends pages at the back of the queue, where they are taken first, and checks by linear scan
 * whether any queued page uses a template.
 */
#include "pages/page_queue.h"

void page_queue_push(PageQueue& queue, const char* template_name, const char* output_name,
                     const char* params) {
  QueuedPage page{template_name, output_name, std::nullopt};
  // A null params leaves the optional empty.
  if (params) page.params = params;
  queue.pages.push_back(std::move(page));
}

bool page_queue_has_template(const PageQueue& queue, const char* template_name) {
  for (const QueuedPage& page : queue.pages) {
    if (page.template_name == template_name) return true;
  }
  return false;
}
