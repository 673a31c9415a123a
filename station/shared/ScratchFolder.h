// ScratchFolder.h - a new folder of this process's own in the temporary folder, for a
// supervised child's files, removed with everything in it when the object ends.
#pragma once

#include <string>

namespace station {

class ScratchFolder {
 public:
  // "<temporary folder><prefix><process id>-<n>\"; Path() is "" when none could be made.
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace station
