#pragma once
// Test helper: the links of a written site that lead nowhere, as a visitor meets them: every
// href and src of every page at the site's top that names a local file which is not there.

#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace testing_support {

// The local file a link names (its fragment and query cut off, its %XX decoded); empty
// for a link that leaves the site or stays on its page.
inline std::string linked_file(const std::string& link) {
  if (link.empty() || link[0] == '#' || link.find(':') != std::string::npos) return "";
  std::string file;
  for (size_t i = 0; i < link.size() && link[i] != '#' && link[i] != '?'; ++i) {
    if (link[i] == '%' && i + 2 < link.size()) {
      file += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      file += link[i];
    }
  }
  return file;
}

// "page: link" for each link of the pages of site that names a file the site does not hold.
inline std::vector<std::string> broken_links(const std::filesystem::path& site) {
  std::vector<std::string> broken;
  for (const auto& entry : std::filesystem::directory_iterator(site)) {
    const std::string page = entry.path().filename().string();
    if (!page.ends_with(".html") || page[0] == '.') continue;
    const std::string text = read_file(entry.path());
    for (const std::string attribute : {" href=\"", " src=\""}) {
      for (size_t at = text.find(attribute); at != std::string::npos;
           at = text.find(attribute, at + 1)) {
        const size_t start = at + attribute.size();
        const std::string link = text.substr(start, text.find('"', start) - start);
        const std::string file = linked_file(link);
        if (!file.empty() && !std::filesystem::is_regular_file(site / file))
          broken.push_back(page + ": " + link);
      }
    }
  }
  return broken;
}

}  // namespace testing_support
