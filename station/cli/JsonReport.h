// JsonReport.h - the one JSON document that --json prints instead of the lines: every
// call's cluster, every text and line, and what the commands add (findings, versions).
// Every field of every document is listed in qelstation.schema.json, whose format
// version the document carries; a change that breaks a script raises the version.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class ErrorCluster;

namespace station {

struct Finding;
class FixCommand;

// The "format_version" of every document, as qelstation.schema.json describes it.
const int kJsonFormatVersion = 1;

class JsonReport {
 public:
  JsonReport();
  // Goes on with a document begun elsewhere (a child's); anything but an object begins
  // a new one.
  explicit JsonReport(nlohmann::json document);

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
  const nlohmann::json& Document() const { return document_; }
  // Appends item to the array under key.
  void Add(const std::string& key, nlohmann::json item);
  // The finding in "findings", its fix as an argument vector and as a command line.
  void Add(const Finding& finding, const FixCommand& fixCommand);

  // Sets "exit_code" and "exit_meaning": the document is whole.
  void Finish(int exitCode);

  // The document as text; a byte that is not UTF-8 becomes U+FFFD.
  std::string Text() const;

 private:
  nlohmann::json document_;
};

// The cluster's fields: {"status", "code", "message", "fatal_code"}.
nlohmann::json ClusterJson(const ErrorCluster& error);

}  // namespace station
