#pragma once

#include <QString>

// The one home of putting a user's file on the disk for good. A copy, a backup or a restore is said
// done only once its bytes and its folder entry have reached the disk and its close succeeded: a
// power cut, a stick pulled after the box or a network folder that drops never leaves a "successful"
// copy empty or half. Every function leaves errno set when it returns false.

// Flushes the data of the open file fd to the disk, then closes a second descriptor of it: a
// network or FUSE disk (sshfs, exfat-fuse) says a write it failed only at a close.
bool SyncFileData(int fd);
// Flushes the data of the file at path to the disk and checks its close.
bool SyncFile(const QString& path);
// Flushes folder's list of names (a name made, renamed or removed in it) to the disk.
bool SyncFolder(const QString& folder);
// Makes folder and the parents it lacks, each name on the disk; false when one could not be made.
bool MakeFolderDurably(const QString& folder);
// Renames from to to, replacing a file there in one step, then syncs to's folder (and from's when
// it is another).
bool RenameDurably(const QString& from, const QString& to);
// Gives the file from the free name to as well (a name already there is refused: EEXIST), then
// syncs to's folder.
bool LinkDurably(const QString& from, const QString& to);
// Renames from to to only when to is free (EEXIST when not), then syncs to's folder. A file system
// that cannot say "only when free" in one step (EINVAL) gets a link and an unlink, one without links
// (FAT) a plain rename once the name was found free.
bool RenameNoReplaceDurably(const QString& from, const QString& to);
// Exchanges the files at a and b in one step (both stay whole whatever cuts it), then syncs their
// folder. False with EINVAL where the file system cannot.
bool ExchangeDurably(const QString& a, const QString& b);
// Copies the regular file from to the free name to: written beside it under a part name, synced,
// its close checked, then given the name. A failure leaves nothing under either name.
bool CopyFileDurably(const QString& from, const QString& to);
