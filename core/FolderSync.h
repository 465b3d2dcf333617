#pragma once

// A commit is on the disk only once its rollback journal's removal is: SQLite's `synchronous = EXTRA`
// then syncs the folder after removing the journal. Some file systems keep no folder sync and
// refuse it (EINVAL, ENOTSUP, EROFS, ENOSYS); SQLite would call the commit failed, though the
// journal is gone and the change is in the file. UseFolderSync() puts a thin layer over SQLite's
// "unix" file access, as its default, that removes a journal and then syncs its folder itself,
// taking such a refusal as done and passing any other failure on (SQLITE_IOERR_DIR_FSYNC): the
// commit is in the file then, and core/Database says it as stored, with the drive's fault.
// Once, before the first connection (core/Database does it); true when the layer is in place.
bool UseFolderSync();

// The name SQLite knows the layer by.
inline constexpr char kFolderSyncVfs[] = "brevalon-unix";
