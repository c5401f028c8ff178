#pragma once
// Entry of the core package: string and path operations, shared patterns, standard
// folders, failures an operator may be told about.
#include "constants/zq_regexes.h"
#include "errors/zq_failure.h"
#include "extensions/file_extension.h"
#include "extensions/string_extension.h"
#include "filesystem/fs_refs.h"
#include "filesystem/zq_paths.h"
