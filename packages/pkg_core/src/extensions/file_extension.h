#pragma once

#include "filesystem/fs_refs.h"

#include <QString>

// Path operations on file references. Every one of them but nameOf first obtains
// the ZQPaths instance, so the first call in a process resolves the standard
// folders and can throw what that resolution throws.
namespace FileExtension {

// The last piece of the path split at getPathSeparator(file); empty for a path
// that ends in the separator.
QString getName(const FileRef& file);

// What getName gives, without obtaining the ZQPaths instance: for code that must
// also run where the standard folders are missing (reading PDF files for the
// command-line tool). Never throws.
QString nameOf(const FileRef& file);

// A separator foreign to the platform that occurs in the path wins, the backslash
// tested first; otherwise the platform's own.
QString getPathSeparator(const FileRef& file);

// The platform's path separator, after obtaining the ZQPaths instance.
QString pathSeparator();

// folder + separator + file, then every doubled separator collapsed once, in one
// left-to-right pass (three in a row become two). The file's path is always appended.
FileRef withParent(const FileRef& file, const FolderRef& folder);

}  // namespace FileExtension
