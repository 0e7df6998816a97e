#pragma once
// The run's date and time, and numbers as rows of digit images ("pix/<prefix><digit>.<ext>"
// relative to the page, supplied by the template author).

#include <cstdint>
#include <cstdio>
#include <ctime>

// "dd.mm.yyyy" / "hh:mm:ss" of a broken-down local time.
void write_date(std::FILE* out, const std::tm& when);
void write_time(std::FILE* out, const std::tm& when);

// The current local time, broken down.
std::tm local_now();

// One "<img src=\"pix/%s%i.%s\">" per decimal digit of value, without leading zeros; the
// prefix defaults to the empty text and the extension to "jpg". Writes nothing for
// negative values and values from 10^9 up.
void write_number_images(std::FILE* out, int32_t value, const char* prefix, const char* extension);
