#pragma once
// Expands one system tag of a page (a tag holding "<KRV_" that is not a KRV_IF) into the
// page: tables, names, values, charts, and the pages it queues. A tag that names nothing
// this page can write prints "Unknown KRV-Tag -> %s".

#include <string_view>
#include <vector>

#include "pages/page_context.h"

void dispatch_tag(std::string_view tag, const PageContext& context);

// The names of every tag the dispatcher knows, in the order it tries them (the tag names
// of the template vocabulary, without condition and value-tag words).
std::vector<std::string_view> dispatch_tag_names();
