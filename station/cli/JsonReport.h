// JsonReport.h - the one JSON document that --json prints instead of the lines: every
// call's cluster, every text and line, and what the commands add (findings, versions).
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class ErrorCluster;

namespace station {

class JsonReport {
 public:
  JsonReport();

  // {"call": what, "status", "code", "message", "fatal_code"} at the end of "calls".
  void Call(const std::string& what, const ErrorCluster& error);
  // A library's text under label, in the last call's "texts", else in the document's.
  void Text(const std::string& label, const std::string& text);
  // A line the command would have printed, in "lines".
  void Line(const std::string& text);
  // A problem of the tool's own (a file it cannot read, a station it cannot use), in
  // "errors".
  void Error(const std::string& text);

  // The document, for the fields a command adds ("findings", "versions", ...).
  nlohmann::json& Document() { return document_; }
  // Appends item to the array under key.
  void Add(const std::string& key, nlohmann::json item);

  // The document as text; a byte that is not UTF-8 becomes U+FFFD.
  std::string Text() const;

 private:
  nlohmann::json document_;
};

// The cluster's fields: {"status", "code", "message", "fatal_code"}.
nlohmann::json ClusterJson(const ErrorCluster& error);

}  // namespace station
