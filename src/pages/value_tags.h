#pragma once
// Value tags: single numbers in a page. "_VW_" kills by a weapon, "_VI_" pickups of an
// item or item group, "_VG_" counters (frags, award counts, the damage and accuracy of the
// OSP mod's Weapon_Stats lines), "_VA_" the accuracy of a weapon; a scope word (_AG_, _AP_,
// _SG_, _SP_, and for weapons _AGT_ ... _SPS_) says which record counts. With " GFX" the
// number is written as digit images, with optional " PRE=" prefix and " POST=" extension.

#include <string_view>

#include "pages/page_context.h"

// Writes the tag's value; false (nothing written) when the tag names no value this page
// has. A tag of a Weapon_Stats figure that the log does not give writes nothing and returns
// true. The families of a tag are carried out in the order weapon, item, counter, accuracy,
// each on
// the value the ones before left: a weapon, a group of items or a counter replaces it, a
// single item is looked up only while no value has been found. A weapon or item family
// without a scope this page has, or with a word too long, or a weapon or looked-up item
// word that names nothing, rejects the whole tag.
bool write_value_tag(std::FILE* out, std::string_view tag, const PageTarget& page,
                     const PageContext& context);
