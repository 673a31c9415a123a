// LocalCopy.h - the local copy of a released library: never seen half-written.
#pragma once

#include "TString.h"

// Whether path is a whole module image: its headers read and every section's bytes are
// in the file. A copy cut short, or a file that is no module at all, is not.
bool IsCompleteModuleImage(const TString& path);

// Copies released into a file beside local, then puts it in local's place in one step
// (qel::CopyFileWhole), so that another process sees the old file or the new one, never a
// part. A failure leaves local as it was (or missing) and removes the file beside. Any
// local folder that can hold local works, also one past the 260-character limit.
bool ReplaceLocalCopy(const TString& released, const TString& local);
