// CallWatch.h - marks each call into qel_dev that runs plug-in code, so that the parent
// that supervises this process can name the call and its entry points when the process
// ends inside it or the call does not return in time (Supervision.h).
#pragma once

#include <string>

#include "Supervision.h"

namespace station {

class CallWatch {
 public:
  // From now until Done the process runs call (such as "LoadControllerLibrary('x.dll')");
  // entryPoints names what it runs in the plug-in.
  void Start(const std::string& call, const std::string& entryPoints) { TellCallEntered(call, entryPoints); }
  void Done() { TellCallLeft(); }
};

}  // namespace station
