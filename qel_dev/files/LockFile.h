// LockFile.h - a file that no reader ever sees half-written: the one writer of every file
// that the station's programs replace (local copies, qel_dev.rsc, the station layout, the
// released folder's files).
//
// The form is git's lockfile: the new content goes into a file beside the target, is
// flushed to disk, and is then renamed over the target in one step. A reader opens either
// the old file whole or the new one whole. Whatever fails on the way (the beside file
// cannot be made, a write fails on a full disk, the rename is refused) leaves the target
// as it was, or missing if it was missing, and removes the beside file.
//
// Contract:
// - The beside file is "<target>.<process id>-<n>.tmp", in the target's own folder, so
//   the rename never crosses a volume or a share (a target name too long for the suffix
//   within the 255 characters of a folder entry is cut before it). Its name is unique per process and
//   write, so writers side by side (first use of one plug-in by several stations, two
//   publishes) never share one; the last rename wins. Only a process killed in the middle
//   leaves its beside file behind.
// - Paths are narrow (the ANSI code page, as the A functions of Windows take them),
//   absolute or relative to the current folder. They are used in the extended-length
//   form, so any target whose folder Windows can hold works, also past 260 characters:
//   the beside file fits wherever the target itself does.
// - Nothing throws; every failure is a false result with the step and Windows's error
//   code in Fault, for the caller's own message.
// - Commit with IfTargetExists::Keep never replaces a file that is there: it fails with
//   ERROR_ALREADY_EXISTS (or ERROR_FILE_EXISTS) and the target keeps its content.
#pragma once

#include <cstddef>
#include <string>

namespace qel {

// Where a write failed, and Windows's error code at that step (0 for none).
struct LockFileFault {
  enum class Step { None, Path, Create, Read, Write, Flush, Rename };
  Step step = Step::None;
  unsigned long windowsError = 0;
};

// What "Step" a fault names, as words for a message: "making the file beside", ...
const char* Describe(LockFileFault::Step step);

enum class IfTargetExists { Replace, Keep };

// One new version of a file on its way into place. Not committed, it is removed when the
// object ends.
class LockFile {
 public:
  // Makes the beside file of target; check Open() before writing.
  explicit LockFile(const char* target);
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  bool Open() const { return file_ != nullptr; }
  // Appends count bytes. After a failure every later call fails too.
  bool Write(const void* bytes, size_t count);
  // Appends the whole of the file source and gives the new file source's last-write time.
  bool CopyFrom(const char* source);
  // Flushes, closes and renames the beside file over the target. Whether or not it
  // succeeds, the beside file is gone afterwards and the object is spent.
  bool Commit(IfTargetExists existing = IfTargetExists::Replace);

  // The beside file's full path (for messages).
  const std::string& BesideName() const { return besideName_; }
  const LockFileFault& Fault() const { return fault_; }

 private:
  void Fail(LockFileFault::Step step);
  void Discard();

  std::wstring target_, beside_;  // extended-length forms
  std::string besideName_;
  void* file_ = nullptr;  // the beside file's handle; null when closed
  LockFileFault fault_;
};

// The whole of count bytes as the new target.
bool WriteFileWhole(const char* target, const void* bytes, size_t count,
                    IfTargetExists existing = IfTargetExists::Replace, LockFileFault* fault = nullptr);

// source's bytes and last-write time as the new target (the copy's attributes are the
// plain ones: a read-only source gives a writable copy).
bool CopyFileWhole(const char* source, const char* target, IfTargetExists existing = IfTargetExists::Replace,
                   LockFileFault* fault = nullptr);

}  // namespace qel
