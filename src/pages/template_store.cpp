#include "pages/template_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Templates up to this size are read once and kept for the pages that follow; larger
// ones are read from their file for every page.
constexpr off_t kKeptTemplateLimit = 1 << 20;

// The whole text of a regular file of at most kKeptTemplateLimit bytes; none for any
// other file, or when reading fails: the file is then read as it is copied, from its
// start.
std::optional<std::string> whole_text(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kKeptTemplateLimit) {
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(info.st_size), '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  char more[4096];
  for (size_t got; (got = std::fread(more, 1, sizeof more, file)) > 0;)
    text.append(more, got);  // the file grew since its size was taken
  if (std::ferror(file)) {
    std::rewind(file);
    return std::nullopt;
  }
  return text;
}

}  // namespace

TemplateStore::TemplateStore(std::string dir) : dir_(std::move(dir)) {}

std::shared_ptr<const std::string> TemplateStore::kept(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto found = kept_.find(name); found != kept_.end()) return found->second;
  }
  // Only a regular file is opened here: a pipe in its place is read at the page's turn.
  struct stat info;
  if (stat(path(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kKeptTemplateLimit) {
    return nullptr;
  }
  return open(name).text;
}

TemplateStore::Opened TemplateStore::open(const std::string& name) {
  Opened opened;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto found = kept_.find(name); found != kept_.end()) {
      opened.text = found->second;
      return opened;
    }
  }
  opened.file = open_file(path(name).c_str(), "rb");
  if (!opened.file) {
    opened.error = errno;
    return opened;
  }
  if (std::optional<std::string> text = whole_text(opened.file.get())) {
    auto shared = std::make_shared<const std::string>(std::move(*text));
    std::lock_guard<std::mutex> lock(mutex_);
    // Another thread may have kept it meanwhile: the first text kept is the one used.
    opened.text = kept_.emplace(name, std::move(shared)).first->second;
    opened.file.reset();
  }
  return opened;
}
