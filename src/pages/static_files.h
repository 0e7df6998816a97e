#pragma once
// The files of a template folder that are not page templates (digit images, style sheets,
// scripts, in subfolders too) belong beside the pages: they are copied into the output
// folder before the pages are written, so a page of the same name wins.

#include "output/output_folder.h"

// Copies every regular file of template_dir into the output folder, keeping subfolders,
// except the pages at the folder's top ("*.html") and "colors.txt"; each file is written
// whole through the folder. A file that cannot be read gets a one-line message ("failed to
// copy '<file>': <reason>") and is missed (OutputFolder::miss): its old copy stays and the
// run ends with a failure. The files of a subfolder the folder skips (a link) are left out. False,
// after the failure line, when a file cannot be written: the run is to stop. A missing template
// folder copies nothing.
[[nodiscard]] bool copy_static_files(const char* template_dir, OutputFolder& output);
