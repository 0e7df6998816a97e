#include "pages/page_workers.h"

#include <system_error>
#include <utility>

namespace {

// Renders held or under way, per worker: enough that a worker is never idle while the page
// thread commits a page, few enough to bound the memory (a game page holds its charts).
constexpr size_t kSlotsPerWorker = 3;
// How deep into the queue the workers look for pages to render. The top of the queue holds
// pages queued again whose output is written already (each player page queues its game's
// page); deeper pages wait long for their turn.
constexpr size_t kLookAhead = 32;

// What makes two renders the same: template, parameters and output name.
std::string key_of(const QueuedPage& page) {
  std::string key = page.template_name;
  key += '\0';
  if (page.params) {
    key += '+';
    key += *page.params;
  }
  key += '\0';
  key += page.output_name;
  return key;
}

}  // namespace

PageWorkers::PageWorkers(int threads, RenderAhead render_ahead, PageQueue queue)
    : render_ahead_(std::move(render_ahead)), queue_(std::move(queue)) {
  if (threads == 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  if (threads < 0) threads = 0;
  slot_limit_ = static_cast<size_t>(threads) * kSlotsPerWorker;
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
    if (written_.insert(page.output_name).second) return page;
  }
  return std::nullopt;
}

std::optional<PageRender> PageWorkers::claim(const QueuedPage& page) {
  const std::string key = key_of(page);
  std::unique_lock<std::mutex> lock(mutex_);
  if (const auto found = slots_.find(key); found != slots_.end()) {
    found->second.claimed = true;
  } else {
    return std::nullopt;
  }
  // A claimed slot is never dropped; the map may grow while this waits.
  render_done_.wait(lock, [this, &key] { return slots_.at(key).done; });
  const auto found = slots_.find(key);
  std::optional<PageRender> render = std::move(found->second.render);
  slots_.erase(found);
  lock.unlock();
  work_ready_.notify_one();  // a slot is free
  return render;
}

void PageWorkers::advance(PageQueue& queued, const ConditionState& state) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    page_queue_move(queue_, queued);
    if (!(state_ == state)) state_ = state;
  }
  work_ready_.notify_all();
}

std::optional<QueuedPage> PageWorkers::next_to_render() {
  // The pages nearest the top that are not written yet, each key once.
  std::vector<std::pair<std::string, const QueuedPage*>> wanted;
  std::unordered_set<std::string> wanted_keys;
  const auto& pages = queue_.pages;
  for (size_t depth = 0; depth < pages.size() && depth < kLookAhead; ++depth) {
    const QueuedPage& page = pages[pages.size() - 1 - depth];
    if (written_.count(page.output_name)) continue;
    std::string key = key_of(page);
    if (!wanted_keys.insert(key).second) continue;
    wanted.emplace_back(std::move(key), &page);
    if (wanted.size() == slot_limit_) break;
  }
  for (const auto& [key, page] : wanted) {
    if (slots_.count(key)) continue;
    if (slots_.size() >= slot_limit_) {
      // Room is made by dropping a render that is no longer among the wanted ones.
      auto dropped = slots_.begin();
      while (dropped != slots_.end() &&
             (!dropped->second.done || dropped->second.claimed ||
              wanted_keys.count(dropped->first))) {
        ++dropped;
      }
      if (dropped == slots_.end()) return std::nullopt;
      slots_.erase(dropped);
    }
    slots_[key].output_name = page->output_name;
    return *page;
  }
  return std::nullopt;
}

void PageWorkers::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    std::optional<QueuedPage> page;
    work_ready_.wait(lock, [this, &page] {
      if (stopping_) return true;
      page = next_to_render();
      return page.has_value();
    });
    if (stopping_) return;
    const ConditionState start = state_;
    lock.unlock();
    std::optional<PageRender> render = render_ahead_(*page, start);
    lock.lock();
    Slot& slot = slots_[key_of(*page)];
    slot.done = true;
    slot.render = std::move(render);
    render_done_.notify_all();
  }
}
