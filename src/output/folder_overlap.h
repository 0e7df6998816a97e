#pragma once
// A run writes its output folder and reads its template folder: the output must never
// land on the templates, or the run would replace the very pages it reads.

enum class FolderOverlap {
  apart,   // neither is the other, nor lies the output inside the templates
  same,    // the output folder is the template folder (by any path, links followed)
  inside,  // the output folder is, or would be created, inside the template folder
};

// Where output_dir lies against template_dir, both as the command line gives them; the
// output folder need not exist yet. Apart when the template folder does not exist.
FolderOverlap output_overlap(const char* output_dir, const char* template_dir);

// True when the output folder lies apart from the template folder; otherwise prints
// "output folder '<output>' is the template folder" or "output folder '<output>' lies
// inside the template folder '<templates>'" and returns false (a command-line error).
[[nodiscard]] bool output_apart_from_templates(const char* output_dir, const char* template_dir);
