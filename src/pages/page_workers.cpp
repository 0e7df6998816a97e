#include "pages/page_workers.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// Renders held or under way, per worker: enough that a worker is rarely idle while the page
// thread commits a page, few enough to bound the memory (a game page holds its charts).
constexpr size_t kSlotsPerWorker = 6;
// How many pages the workers follow ahead of the page thread, in its order, to find the next
// one to render (pages queued again whose output is written already count too).
constexpr size_t kLookAhead = 32;

}  // namespace

PageWorkers::PageWorkers(int threads, RenderAhead render_ahead, PageQueue queue)
    : render_ahead_(std::move(render_ahead)), queue_(std::move(queue)) {
  // The page thread and the chart pool keep two cores busy: on two cores, workers cost the
  // run more in handing pages over than they save (see README, Performance).
  if (threads == 0) threads = static_cast<int>(std::thread::hardware_concurrency()) - 2;
  if (threads < 0) threads = 0;
  slot_limit_ = static_cast<size_t>(threads) * kSlotsPerWorker;
  far_limit_ = static_cast<size_t>(threads);
  for (int i = 0; i < threads; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the threads started so far render ahead, or none does
    }
  }
}

PageWorkers::~PageWorkers() {
  stop();
}

void PageWorkers::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) {
    // A worker that ends the run itself cannot wait for itself.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
  }
}

std::optional<QueuedPage> PageWorkers::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  while (!queue_.pages.empty()) {
    QueuedPage page = std::move(queue_.pages.back());
    queue_.pages.pop_back();
    if (written_.insert(page.output_name).second) {
      page_thread_busy_ = true;
      return page;
    }
  }
  return std::nullopt;
}

std::optional<PageRender> PageWorkers::claim(const QueuedPage& page) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto found = slots_.find(page.output_name);
  // A render of another page of that name is left to be dropped.
  if (found == slots_.end() || found->second.template_name != page.template_name ||
      found->second.params != page.params) {
    return std::nullopt;
  }
  found->second.claimed = true;
  // A claimed slot is never dropped; the map may grow while this waits.
  page_thread_waits_ = true;
  render_done_.wait(lock, [this, &page] { return slots_.at(page.output_name).done; });
  page_thread_waits_ = false;
  const auto done = slots_.find(page.output_name);
  std::optional<PageRender> render = std::move(done->second.render);
  slots_.erase(done);
  const bool wake = idle_workers_ > 0;
  lock.unlock();
  if (wake) work_ready_.notify_one();  // a slot is free
  return render;
}

void PageWorkers::advance(PageQueue& queued, const ConditionState& state) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    page_queue_move(queue_, queued);
    page_thread_busy_ = false;
    page_thread_pages_ = nullptr;
    if (!(state_ == state)) state_ = state;
    if (idle_workers_ == 0) return;
  }
  work_ready_.notify_all();
}

void PageWorkers::rendered(const PageQueue& queued) {
  std::lock_guard<std::mutex> lock(mutex_);
  page_thread_pages_ = &queued;
  if (idle_workers_ > 0) work_ready_.notify_all();
}

std::optional<QueuedPage> PageWorkers::next_to_render() {
  if (slots_.size() >= slot_limit_) {
    // Room is made by dropping a render whose output name was written meanwhile (by
    // another page of that name, or the render was not the page's).
    for (auto slot = slots_.begin(); slot != slots_.end(); ++slot) {
      if (slot->second.done && !slot->second.claimed && written_.count(slot->first)) {
        slots_.erase(slot);
        break;
      }
    }
    if (slots_.size() >= slot_limit_) return std::nullopt;
  }
  // Goes through the pages in the order the page thread will take them, as far as the
  // renders made tell it: a page rendered already queued its pages on top of the queue,
  // and they come next. The first page without a render is the one to render.
  std::vector<const QueuedPage*> pushed;   // pages the renders queued, the last on top
  std::vector<const std::string*> passed;  // output names taken on the way
  size_t below = queue_.pages.size();      // the queue's pages not passed yet
  // Past a page whose render is not known (the page thread's own, or one under way), the
  // pages it queues come first: the pages beyond may wait long for their turn, and only a
  // few renders of them are held.
  bool beyond_unknown = page_thread_busy_ && !page_thread_pages_;
  if (page_thread_pages_) {
    for (const QueuedPage& queued : page_thread_pages_->pages)
      pushed.push_back(&queued);
  }
  const auto far =
      std::count_if(slots_.begin(), slots_.end(), [](const auto& slot) { return slot.second.far; });
  const bool far_allowed = static_cast<size_t>(far) < far_limit_;
  for (size_t step = 0; step < kLookAhead; ++step) {
    const QueuedPage* page = nullptr;
    if (!pushed.empty()) {
      page = pushed.back();
      pushed.pop_back();
    } else if (below > 0) {
      page = &queue_.pages[--below];
    } else {
      break;
    }
    const std::string& name = page->output_name;
    if (written_.count(name) || std::any_of(passed.begin(), passed.end(),
                                            [&name](const std::string* p) { return *p == name; })) {
      continue;
    }
    passed.push_back(&name);
    const auto slot = slots_.find(name);
    if (slot == slots_.end()) {
      if (beyond_unknown && !far_allowed) break;
      Slot& made = slots_[name];
      made.template_name = page->template_name;
      made.params = page->params;
      made.far = beyond_unknown;
      return *page;
    }
    if (slot->second.done && slot->second.render) {
      for (const QueuedPage& queued : slot->second.render->queued.pages)
        pushed.push_back(&queued);
    } else {
      beyond_unknown = true;
    }
  }
  return std::nullopt;
}

void PageWorkers::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    const std::optional<QueuedPage> page = next_to_render();
    if (!page) {
      ++idle_workers_;
      work_ready_.wait(lock);
      --idle_workers_;
      continue;
    }
    const ConditionState start = state_;
    lock.unlock();
    std::optional<PageRender> render = render_ahead_(*page, start);
    lock.lock();
    Slot& slot = slots_.at(page->output_name);
    slot.done = true;
    slot.render = std::move(render);
    if (page_thread_waits_) render_done_.notify_one();
    // The pages it queued may be work for another worker.
    if (idle_workers_ > 0) work_ready_.notify_one();
  }
}
