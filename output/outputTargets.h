#pragma once

#include <QString>
#include <QStringList>

namespace tessellor {

// The file a save to path writes: links, dangling ones too, are followed to their end, each
// target taken from the link's own folder, so that the link stays and its file is replaced.
QString FollowedOutputPath(const QString &path);

// Checks, before anything is written, the files one command or save is about to write: none may
// be the map picture being converted (picturePath; empty when there is none), no two may be the
// same file (resolved paths and device and inode, so links and "./" spellings are caught), and
// an existing one must be a regular file or a link to one. Returns the first refusal, naming the
// paths involved, or an empty text.
QString OutputTargetsError(const QStringList &targets, const QString &picturePath);

// The same for a command that reads several map pictures and, when baseSheetPath is not empty, a
// chip sheet to start from: no output may be any of them. roles, when given, says what each
// target is (such as "the chip sheet (--sheet)"), so that two outputs on one file are named by what
// they are as well as by their paths. Nor may an output be one of baseTablePaths, the files of a
// block table the command starts from.
QString OutputTargetsError(const QStringList &targets, const QStringList &picturePaths,
                           const QString &baseSheetPath, const QStringList &roles = {},
                           const QStringList &baseTablePaths = {});

} // namespace tessellor
