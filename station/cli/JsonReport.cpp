#include "JsonReport.h"

#include "ErrorCluster.h"
#include "ExitCodes.h"
#include "Finding.h"
#include "TString.h"

namespace station {

JsonReport::JsonReport() : document_(nlohmann::json::object()) {
  document_["format_version"] = kJsonFormatVersion;
  document_["calls"] = nlohmann::json::array();
  document_["lines"] = nlohmann::json::array();
  document_["errors"] = nlohmann::json::array();
  document_["findings"] = nlohmann::json::array();
}

JsonReport::JsonReport(nlohmann::json document) : JsonReport() {
  if (document.is_object()) document_ = std::move(document);
}

nlohmann::json ClusterJson(const ErrorCluster& error) {
  return {{"status", error.Status()},
          {"code", error.Code()},
          {"message", error.Source().CStr()},
          {"fatal_code", error.FatalCode()}};
}

void JsonReport::Call(const std::string& what, const ErrorCluster& error) {
  nlohmann::json call = ClusterJson(error);
  call["call"] = what;
  document_["calls"].push_back(call);
}

void JsonReport::Text(const std::string& label, const std::string& text) {
  std::string key = label;
  while (!key.empty() && key[0] == ' ') key.erase(0, 1);
  nlohmann::json& calls = document_["calls"];
  nlohmann::json& owner = calls.empty() ? document_ : calls.back();
  owner["texts"][key] = text;
}

void JsonReport::Line(const std::string& text) { document_["lines"].push_back(text); }

void JsonReport::Error(const std::string& text) { document_["errors"].push_back(text); }

void JsonReport::Add(const std::string& key, nlohmann::json item) {
  if (!document_.contains(key)) document_[key] = nlohmann::json::array();
  document_[key].push_back(std::move(item));
}

void JsonReport::Add(const Finding& finding, const FixCommand& fixCommand) {
  nlohmann::json item = {{"part", finding.part}, {"level", LevelName(finding.level)}, {"text", finding.text}};
  if (!finding.fix.empty()) {
    item["fix"] = fixCommand.Arguments(finding.fix);
    item["fix_command"] = fixCommand.Line(finding.fix);
  }
  Add("findings", item);
}

void JsonReport::Finish(int exitCode) {
  document_["exit_code"] = exitCode;
  document_["exit_meaning"] = qel::MeaningOf(exitCode);
}

std::string JsonReport::Text() const {
  return document_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace station
