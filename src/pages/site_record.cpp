#include "pages/site_record.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "output/file_record.h"
#include "runtime/console.h"
#include "tools/record_fields.h"

namespace {

// The first line of a record file; a file of another format is no record.
constexpr std::string_view kSiteRecordFirstLine = "korvane site record 1\n";

// The stamps of the folder's folders once the clock that stamps files has passed the times
// they hold: a change made later in the same tick of that clock would leave a folder's
// time as it is, and go unseen. None when they cannot be had, or on a file system whose
// times are whole seconds (a change within the second would go unseen all the same).
std::optional<std::vector<FolderStamp>> stamps_past_their_tick(const OutputFolder& folder) {
  for (int tries = 0; tries < 50; ++tries) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    std::optional<std::vector<FolderStamp>> stamps = folder.folder_stamps();
    if (!stamps) return std::nullopt;
    bool past = true;
    for (const FolderStamp& stamp : *stamps) {
      if (stamp.nanoseconds == 0) return std::nullopt;
      if (stamp.seconds > now.tv_sec ||
          (stamp.seconds == now.tv_sec && stamp.nanoseconds >= now.tv_nsec))
        past = false;
    }
    if (past) return stamps;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<SiteRecord> parse_site_record(std::string_view text) {
  // The fields, then the digest of the fields: a record cut short, or written over in part,
  // is none.
  Sha256Digest digest{};
  if (!text.starts_with(kSiteRecordFirstLine) ||
      text.size() < kSiteRecordFirstLine.size() + digest.size())
    return std::nullopt;
  const std::string_view fields = text.substr(
      kSiteRecordFirstLine.size(), text.size() - kSiteRecordFirstLine.size() - digest.size());
  RecordFields end(text.substr(text.size() - digest.size()));
  if (!end.digest(digest) || sha256(fields) != digest) return std::nullopt;

  SiteRecord record;
  RecordFields in(fields);
  uint64_t folders = 0;
  if (!in.digest(record.key) || !in.count(folders, 7)) return std::nullopt;
  for (uint64_t i = 0; i < folders; ++i) {
    FolderStamp stamp;
    // The names are used in the folder: none may lead out of it.
    if (!in.text(stamp.name) || (!stamp.name.empty() && !is_inside_name(stamp.name)) ||
        !in.signed_number(stamp.device) || !in.signed_number(stamp.inode) ||
        !in.signed_number(stamp.seconds) || !in.signed_number(stamp.nanoseconds) ||
        !in.signed_number(stamp.modified_seconds) ||
        !in.signed_number(stamp.modified_nanoseconds)) {
      return std::nullopt;
    }
    record.folders.push_back(std::move(stamp));
  }
  uint64_t pages = 0;
  if (!in.text(record.console) || !in.count(pages, 6)) return std::nullopt;
  for (uint64_t i = 0; i < pages; ++i) {
    ClockPage page;
    uint64_t order = 0;
    uint64_t spans = 0;
    if (!in.text(page.name) || !is_inside_name(page.name) || !in.number(order) || order > 1000 ||
        !in.signed_number(page.stamp.size) || !in.signed_number(page.stamp.seconds) ||
        !in.signed_number(page.stamp.nanoseconds) || !in.count(spans, 3)) {
      return std::nullopt;
    }
    page.order = static_cast<int>(order);
    for (uint64_t s = 0; s < spans; ++s) {
      PageReads::Clock span;
      if (!in.number(span.offset) || !in.number(span.length) || !in.flag(span.time))
        return std::nullopt;
      page.clock.push_back(span);
    }
    record.clock_pages.push_back(std::move(page));
  }
  if (!in.at_end()) return std::nullopt;
  return record;
}

std::string site_record_text(const SiteRecord& record) {
  std::string fields;
  put_field_digest(fields, record.key);
  put_field_number(fields, record.folders.size());
  for (const FolderStamp& stamp : record.folders) {
    put_field_text(fields, stamp.name);
    for (const int64_t number : {stamp.device, stamp.inode, stamp.seconds, stamp.nanoseconds,
                                 stamp.modified_seconds, stamp.modified_nanoseconds}) {
      put_field_number(fields, static_cast<uint64_t>(number));
    }
  }
  put_field_text(fields, record.console);
  put_field_number(fields, record.clock_pages.size());
  for (const ClockPage& page : record.clock_pages) {
    put_field_text(fields, page.name);
    put_field_number(fields, static_cast<uint64_t>(page.order));
    for (const int64_t number : {page.stamp.size, page.stamp.seconds, page.stamp.nanoseconds})
      put_field_number(fields, static_cast<uint64_t>(number));
    put_field_number(fields, page.clock.size());
    for (const PageReads::Clock& span : page.clock) {
      put_field_number(fields, span.offset);
      put_field_number(fields, span.length);
      put_field_number(fields, span.time ? 1 : 0);
    }
  }
  std::string text(kSiteRecordFirstLine);
  text += fields;
  put_field_digest(text, sha256(fields));
  return text;
}

Sha256Digest site_key(const PageInputs& inputs, const Sha256Digest& templates) {
  std::string made_of;
  put_field_text(made_of, inputs.run);
  put_field_text(made_of, inputs.window);
  put_field_digest(made_of, templates);
  return sha256(made_of);
}

std::optional<SiteRecord> read_site_record(const OutputFolder& folder) {
  const std::optional<std::string> text = folder.read_own_file(kSiteRecordName);
  if (!text) return std::nullopt;
  std::optional<SiteRecord> record = parse_site_record(*text);
  // A record of no folder would keep anything.
  if (!record || record->folders.empty() || !folder.has_stamps(record->folders))
    return std::nullopt;
  return record;
}

bool write_site_record(const OutputFolder& folder, SiteRecord record) {
  bool stamped = false;
  const bool written = folder.write_own_file_in_place(kSiteRecordName, [&] {
    std::optional<std::vector<FolderStamp>> stamps = stamps_past_their_tick(folder);
    // Without them the file holds no record, and the next run walks the pages.
    if (!stamps) return std::string();
    record.folders = std::move(*stamps);
    stamped = true;
    return site_record_text(record);
  });
  return written && stamped;
}

SiteKept keep_site(OutputFolder& folder, SiteRecord& record,
                   const std::function<bool()>& before_pages_in_place) {
  // Every clock page as its record says, with this moment's clock, before anything is done.
  std::vector<std::string> pages;
  std::vector<std::vector<PageReads::Clock>> spans(record.clock_pages.size());
  for (size_t i = 0; i < record.clock_pages.size(); ++i) {
    const ClockPage& page = record.clock_pages[i];
    const std::optional<FileStamp> stamp = folder.stamp(page.name);
    if (!stamp || *stamp != page.stamp) return SiteKept::walk;
    std::optional<std::string> now =
        page_with_clock_now(folder, page.name, page.stamp.size, page.clock, spans[i]);
    if (!now) return SiteKept::walk;
    pages.push_back(std::move(*now));
  }
  folder.as_left();
  print_captured(record.console);
  for (size_t i = 0; i < record.clock_pages.size(); ++i) {
    ClockPage& page = record.clock_pages[i];
    OutputFile out = folder.begin(page.name, page.order);
    if (!out) {
      std::fputs(out.failure(), stderr);
      folder.drop_waiting();
      return SiteKept::failed;
    }
    std::fwrite(pages[i].data(), 1, pages[i].size(), out.stream());
    std::optional<FileStamp> stamp;
    if (!out.commit(&stamp) || !stamp) {
      std::fputs(out.failure(), stderr);
      folder.drop_waiting();
      return SiteKept::failed;
    }
    page.stamp = *stamp;
    page.clock = std::move(spans[i]);
  }
  if (before_pages_in_place && !before_pages_in_place()) {
    folder.drop_waiting();
    return SiteKept::failed;
  }
  return folder.put_in_place() ? SiteKept::kept : SiteKept::failed;
}
