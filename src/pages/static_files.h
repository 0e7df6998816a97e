#pragma once
// The files of a template folder that are not page templates (digit images, style sheets,
// scripts, in subfolders too) belong beside the pages: they are copied into the output
// folder before the pages are written, so a page of the same name wins.

// Copies every regular file of template_dir into output_dir, keeping subfolders, except
// the pages at the folder's top ("*.html") and "colors.txt". A file that cannot be copied
// gets a one-line warning; a missing template folder copies nothing.
void copy_static_files(const char* template_dir, const char* output_dir);
