#pragma once
// The templates of a run, read once: most pages share one of a few templates, which are
// then not opened and read again for every page. A regular file of up to 1 MiB is kept in
// memory once read; any other template is read from its file for each page. Safe to use
// from several threads.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "tools/file_handle.h"

class TemplateStore {
 public:
  // The templates of the folder dir (kept as given, for their paths).
  explicit TemplateStore(std::string dir);

  // The kept text of template name, read and kept now when it is not yet; null when it
  // cannot be kept (the file cannot be opened, or is no regular file of up to 1 MiB).
  std::shared_ptr<const std::string> kept(const std::string& name);

  // Template name for a page written at its turn: its kept text (text), or else its file
  // open for reading from its start (file); neither when it cannot be opened (error: the
  // system's errno).
  struct Opened {
    std::shared_ptr<const std::string> text;
    FileHandle file;
    int error = 0;
  };
  Opened open(const std::string& name);

  // The path of template name, as messages show it.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const std::string>> kept_;
};
