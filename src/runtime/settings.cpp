/*
 * A function-local static gives the one record, made on first call.
 */
#include "runtime/settings.h"

Settings& settings() {
  static Settings the_settings;
  return the_settings;
}
