#pragma once
// The run's page queue, shared with worker threads that render its pages before their
// turn. The page thread goes through the queue exactly as a run on one thread does: it
// takes the last queued page, skips a page whose output name is written already, writes
// the page, then queues the pages it queued; the condition state carries over from page
// to page. The workers meanwhile follow the queue ahead of the page thread, in its order
// as far as the renders made tell it (a page rendered already will queue its pages on top),
// and render (pages/page_render.h) the first page without a render, from the condition
// state the last page written ended in; past a page whose render is not known yet, they
// render only a few pages. The page thread takes a page's render when a worker made it
// (waiting for one under way), and writes the page at its turn otherwise, as a run on one
// thread does. A page is rendered ahead once: its render is found by its output name, and
// used only for a page with its template and parameters.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/exit_hooks.h"
#include "pages/conditions.h"
#include "site/page_queue.h"
#include "pages/page_render.h"

class PageWorkers {
 public:
  // Renders page from the condition state start on a worker; none when the page can only
  // be written at its turn (its template is not one kept in memory). Called on the
  // workers, several at a time.
  using RenderAhead =
      std::function<std::optional<PageRender>(const QueuedPage& page, const ConditionState& start)>;

  // threads: the number of worker threads; 0 for one per core beyond two (the page
  // thread's and the chart pool's), so none on two cores; less than 0 for none. Without
  // workers, every page is written at its turn by the page thread. When no thread can be started,
  // there are none. The queue starts with queue's pages, taken over.
  PageWorkers(int threads, RenderAhead render_ahead, PageQueue queue);
  // Stops the workers (a render under way is finished first).
  ~PageWorkers();
  PageWorkers(const PageWorkers&) = delete;
  PageWorkers& operator=(const PageWorkers&) = delete;

  // The next page to write: the last queued page whose output name is not written yet,
  // which now counts as written; none when the queue holds no such page.
  std::optional<QueuedPage> take();

  // The render a worker made of page (as take() gave it), waiting for one under way; none
  // when no worker rendered it. The caller checks its start state.
  std::optional<PageRender> claim(const QueuedPage& page);

  // The pages that the page taken queued, known once it is rendered: the workers go on
  // with them while the page is written. queued must stay as it is until advance().
  void rendered(const PageQueue& queued);

  // After a page taken is written or left out: the pages it queued join the queue
  // (page_queue_move), and the next pages start from state.
  void advance(PageQueue& queued, const ConditionState& state);

  // The number of worker threads running.
  int threads() const { return static_cast<int>(workers_.size()); }

 private:
  // A render under way or made, by its page's output name.
  struct Slot {
    std::string template_name;
    std::optional<std::string> params;
    bool done = false;
    bool claimed = false;              // the page thread waits for it: it is not dropped
    bool far = false;                  // its turn comes after pages not rendered yet
    std::optional<PageRender> render;  // when done: none when the page was not rendered
  };

  void work();
  // The page nearest the top of the queue that no slot holds, with room for its slot
  // (made by dropping a render no longer wanted); none when there is none or no room.
  std::optional<QueuedPage> next_to_render();
  void stop();

  RenderAhead render_ahead_;
  size_t slot_limit_ = 0;  // renders held or under way, at most
  size_t far_limit_ = 0;   // of them, renders of pages past one not rendered yet

  std::mutex mutex_;
  // Guarded by mutex_, from here to the condition variables (waited on with it).
  PageQueue queue_;
  std::unordered_set<std::string> written_;  // output names taken by the page thread
  ConditionState state_;                     // where the next page starts
  bool page_thread_busy_ = false;  // the page thread took a page and has not queued its pages
  const PageQueue* page_thread_pages_ = nullptr;  // what that page queues, once known
  std::unordered_map<std::string, Slot> slots_;
  bool stopping_ = false;
  bool page_thread_waits_ = false;  // for a render under way (claim)
  int idle_workers_ = 0;            // waiting for work
  std::condition_variable work_ready_;
  std::condition_variable render_done_;
  std::vector<std::thread> workers_;
  // The run can end early from the page thread (fatal_error): the workers stop first, so
  // none reads the run's records while the program exits. Made last, so it goes first.
  ExitHook exit_hook_{ExitStep::finish_charts, [this] { stop(); }};
};
