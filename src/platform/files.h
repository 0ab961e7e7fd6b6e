/** @file files.h File services of the old platform: DOS-style names on a case-sensitive disk,
 * wildcard search, files of fixed-size records and byte blocks, and the pending status of the
 * last file operation.
 *
 * The file layer, from the top down (each part includes only those below it):
 *
 *   files.h              this map; what a caller includes
 *   binary_file.h        BinaryFile: record and byte files, opened by a DOS name
 *   file_services.h      FileServices: names found without regard to case, searches, deletion,
 *                        renames, links, directory flushes, whole-file reads, the pending status
 *                        and its operations
 *   directory_cache.h    DirectoryCache: the run's listings, checked once per operation; case
 *                        variants looked up in a big directory; the batch's deferred flushes
 *   fault_plan.h         FaultPlan and FileCalls: the simulated failures of tests, by file call
 *   case_variants.h      the ways of writing a name in other cases, and when they are cheaper
 *   dos_path.h           DosPath: a name split into directory and last name; wildcard matching
 *   ascii_case.h         case folding of names (ASCII letters), written once
 *   os/                  the operating system, one interface per service: open files
 *                        (file_io.h), directories, names, locks, the process; an entry's state
 *                        (file_state.h), a failure (error.h) with its status code (status.h),
 *                        the RAII descriptor
 *   posix/               the POSIX back end of os/ (another system is a folder beside it)
 */
#pragma once

#include "platform/binary_file.h"   // IWYU pragma: export
#include "platform/dos_path.h"      // IWYU pragma: export
#include "platform/fault_plan.h"    // IWYU pragma: export
#include "platform/file_services.h" // IWYU pragma: export
#include "platform/os/status.h"     // IWYU pragma: export
