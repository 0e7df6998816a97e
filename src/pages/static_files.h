#pragma once
// The files of a template folder that are not page templates (digit images, style sheets,
// scripts, in subfolders too) belong beside the pages: they are copied into the output
// folder before the pages are written, so a page of the same name wins.

#include <optional>

#include "output/output_folder.h"
#include "tools/sha256.h"

// Copies every regular file of template_dir into the output folder, keeping subfolders,
// except the pages at the folder's top ("*.html"), "colors.txt" and korvane's own hidden
// files of an output folder (".korvane-*", its temporary files); each file is written whole
// through the folder. The template folder is read through its links (a linked pix folder is
// copied as a folder of files). A file or folder that cannot be read, and a link that leads
// back to a folder it lies in, get a one-line message ("failed to copy '<path>': <reason>")
// and are missed (OutputFolder::miss): their old copies stay and the run ends with a
// failure. The files of a subfolder the output folder skips (a link) are left out. False,
// after the failure line, when a file cannot be written: the run is to stop. A missing
// template folder copies nothing.
[[nodiscard]] bool copy_static_files(const char* template_dir, OutputFolder& output);

// The digest of what a run reads of template_dir: every regular file of it, walked as
// copy_static_files walks it, with the page templates and the colour file (names and
// bytes). None when anything of it cannot be read.
std::optional<Sha256Digest> template_folder_digest(const char* template_dir);
