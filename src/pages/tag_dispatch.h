#pragma once
// Expands one system tag of a page (a tag holding "<KRV_" that is not a KRV_IF) into the
// page: tables, names, values, charts, and the pages it queues. A tag that names nothing
// this page can write prints "Unknown KRV-Tag -> %s".

#include <string_view>

#include "pages/page_context.h"

void dispatch_tag(std::string_view tag, const PageContext& context);
