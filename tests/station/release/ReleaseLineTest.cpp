// A line of stations sharing one released folder: a release published while the stations
// start their sequences against it (each ends with the old or the new copy, never a part),
// a downgrade refused, a rollback, and the line surveyed as text, JSON and a page. The
// survey's JSON and page stay in bin\release-line\ for the browser's test.
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "JsonDocuments.h"
#include "ReleaseDesk.h"
#include "Thread.h"

using testing_support::BinDirectory;
using testing_support::Bytes;
using testing_support::SameBytes;
using testing_support::Snapshot;
using testing_support::ChildResult;
using testing_support::FileExists;
using testing_support::HasLine;
using testing_support::Lines;
using testing_support::PluginFixture;
using testing_support::ReleaseFixture;
using testing_support::RunChild;
using testing_support::StationFolder;

namespace {

const std::string kOld = "1.0.0.0", kNew = "1.1.0.0";

bool Mentions(const ChildResult& result, const std::string& text) {
  return result.output.find(text) != std::string::npos;
}

class Line {
 public:
  Line() : folder_("release-line") {
    folder_.AddProgram("qelstation.exe");
    CreateDirectoryA(Released().c_str(), nullptr);
    // The platform's libraries, released by hand as before the tool.
    folder_.Copy(BinDirectory() + "qel_dev.dll", "Released\\qel_dev.dll");
    folder_.Copy(BinDirectory() + "vecxml.dll", "Released\\vecxml.dll");
    folder_.Copy(BinDirectory() + "vecxml.dll");  // init gives each station a copy of the tool's
  }
  std::string operator/(const std::string& name) const { return folder_ / name; }
  std::string Released() const { return folder_ / "Released\\"; }
  std::string Station(const std::string& name) const { return folder_ / name + "\\"; }

  // The tool of the line's desk, in the line's folder.
  ChildResult Run(const std::vector<std::string>& arguments) const {
    ChildResult result = RunChild(folder_ / "qelstation.exe", arguments, folder_.Path(), 180000);
    testing_support::KeepJsonDocument(arguments, result.output);
    return result;
  }
  ChildResult Publish(const std::string& version, const std::vector<std::string>& more = {}) const {
    std::vector<std::string> arguments = {"publish", ReleaseFixture(version, "acme.dll"), "--device",
                                          ReleaseFixture(version, "device.dll"), "--released", Released()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Run(arguments);
  }
  // A station as init makes it, its controller acme.dll, its released folder the line's.
  void AddStation(const std::string& name) const {
    const ChildResult made = Run({"init", Station(name), "--released", Released(), "--controller", "acme.dll"});
    ASSERT_EQ(made.exitCode, 0u) << made.output;
  }
  // The station sequence as the station runs it, in its own folder with its own tool.
  ChildResult Load(const std::string& name) const {
    return RunChild(Station(name) + "qelstation.exe", {"load", "--no-lock"}, Station(name), 120000);
  }

 private:
  StationFolder folder_;
};

// A station that starts its sequence again and again, each time without local copies, so
// that each start copies both libraries from the released folder.
struct Loader {
  std::string station;
  std::vector<ChildResult> runs;
  std::vector<std::string> copies;  // the local acme.dll after each run
};

void LoadInALoop(const Line& line, Loader* loader, const std::atomic<bool>* stop) {
  const std::string local = line.Station(loader->station) + "Local\\";
  for (int run = 0; run < 80 && !stop->load(); ++run) {
    DeleteFileA((local + "acme.dll").c_str());
    DeleteFileA((local + "device.dll").c_str());
    loader->runs.push_back(line.Load(loader->station));
    loader->copies.push_back(Bytes(local + "acme.dll"));
  }
}

TEST(ReleaseLine, PublishesRollsBackAndSurveysALineOfStationsSharingOneReleasedFolder) {
  Line line;
  const ChildResult first = line.Publish(kOld);
  ASSERT_EQ(first.exitCode, 0u) << first.output;
  EXPECT_TRUE(HasLine(first, "  acme.dll: 1.0.0.0 released (new in the released folder)")) << first.output;
  EXPECT_TRUE(HasLine(first, "  device.dll: 1.0.0.0 released (new in the released folder)")) << first.output;
  for (const char* station : {"S1", "S2", "S3", "S4"}) line.AddStation(station);

  // A new release while two stations start their sequences against the folder.
  const std::string oldCopy = Bytes(ReleaseFixture(kOld, "acme.dll"));
  const std::string newCopy = Bytes(ReleaseFixture(kNew, "acme.dll"));
  ASSERT_NE(oldCopy, newCopy);
  std::vector<Loader> loaders = {{"S1", {}, {}}, {"S2", {}, {}}};
  std::atomic<bool> stop{false};
  ChildResult release;
  size_t runsBefore[2] = {0, 0};
  {
    qel::Thread first_loader([&] { LoadInALoop(line, &loaders[0], &stop); });
    qel::Thread second_loader([&] { LoadInALoop(line, &loaders[1], &stop); });
    while (loaders[0].runs.empty() || loaders[1].runs.empty()) Sleep(20);
    release = line.Publish(kNew);
    runsBefore[0] = loaders[0].runs.size();
    runsBefore[1] = loaders[1].runs.size();
    // Two whole runs after the release, in each station.
    while (loaders[0].runs.size() < runsBefore[0] + 2 || loaders[1].runs.size() < runsBefore[1] + 2) Sleep(20);
    stop = true;
  }
  ASSERT_EQ(release.exitCode, 0u) << release.output;
  EXPECT_TRUE(HasLine(release, "  acme.dll: 1.1.0.0 in place of 1.0.0.0 (kept as '" + line.Released() +
                                   "history\\acme.dll\\1.0.0.0\\acme.dll')"))
      << release.output;
  for (const Loader& loader : loaders) {
    for (size_t run = 0; run < loader.runs.size(); ++run) {
      const ChildResult& result = loader.runs[run];
      // 1: the version check saw the release arrive between the copy and the check.
      EXPECT_LE(result.exitCode, 1u) << loader.station << " run " << run << "\n" << result.output;
      EXPECT_TRUE(Mentions(result, "LoadDeviceLibrary('device.dll|unit=7'): no error"))
          << loader.station << " run " << run << "\n" << result.output;
      EXPECT_TRUE(loader.copies[run] == oldCopy || loader.copies[run] == newCopy)
          << loader.station << " run " << run << ": a local copy of " << loader.copies[run].size()
          << " bytes that is neither release";
    }
    EXPECT_TRUE(loader.copies.front() == oldCopy) << loader.station << " started before the release";
    EXPECT_TRUE(loader.copies.back() == newCopy) << loader.station << " started after the release";
  }

  // A downgrade is refused and says which is newer.
  const ChildResult downgrade = line.Publish(kOld);
  EXPECT_EQ(downgrade.exitCode, 2u) << downgrade.output;
  EXPECT_TRUE(HasLine(downgrade, "qelstation: '" + ReleaseFixture(kOld, "acme.dll") +
                                     "' is 1.0.0.0, older than the released copy '" + line.Released() +
                                     "acme.dll' (1.1.0.0), which is the newer one; --force releases it all the same"))
      << downgrade.output;
  EXPECT_TRUE(SameBytes(line.Released() + "acme.dll", ReleaseFixture(kNew, "acme.dll")));

  // Roll acme.dll back: the previous release, logged as a rollback.
  const ChildResult rollback = line.Run({"rollback", "acme.dll", "--released", line.Released()});
  ASSERT_EQ(rollback.exitCode, 0u) << rollback.output;
  EXPECT_TRUE(SameBytes(line.Released() + "acme.dll", ReleaseFixture(kOld, "acme.dll")));
  EXPECT_TRUE(SameBytes(line.Released() + "history\\acme.dll\\1.1.0.0\\acme.dll", ReleaseFixture(kNew, "acme.dll")));
  const ChildResult history = line.Run({"history", "acme.dll", "--released", line.Released(), "--json"});
  ASSERT_EQ(history.exitCode, 0u) << history.output;
  const nlohmann::json log = nlohmann::json::parse(history.output, nullptr, false);
  ASSERT_FALSE(log.is_discarded()) << history.output;
  const nlohmann::json& releases = log["history"]["releases"];
  ASSERT_EQ(releases.size(), 3u) << history.output;
  EXPECT_EQ(releases[0]["kind"], "publish");
  EXPECT_EQ(releases[1]["replaced"], "1.0.0.0");
  EXPECT_EQ(releases[2]["kind"], "rollback");
  EXPECT_EQ(releases[2]["version"], "1.0.0.0");
  EXPECT_EQ(releases[2]["replaced"], "1.1.0.0");

  // The line now: S1 ran 1.1 last (acme ahead, device same); S2 starts again on 1.0
  // (all same); S3 never started, with an old device copy by hand (acme missing, device
  // behind); S4 holds a plug-in never released and one without version; "gone" is no
  // station at all.
  DeleteFileA((line.Station("S2") + "Local\\acme.dll").c_str());
  ASSERT_LE(line.Load("S2").exitCode, 1u);
  CopyFileA(ReleaseFixture(kOld, "device.dll").c_str(), (line.Station("S3") + "Local\\device.dll").c_str(), FALSE);
  CopyFileA(PluginFixture("plain").c_str(), (line.Station("S4") + "Local\\plain.dll").c_str(), FALSE);
  CopyFileA(PluginFixture("unversioned").c_str(), (line.Station("S4") + "Local\\unversioned.dll").c_str(), FALSE);
  std::FILE* list = std::fopen((line / "stations.txt").c_str(), "wb");
  ASSERT_NE(list, nullptr);
  std::fputs("# the line, beside this file\r\nS2\r\nS1\r\n  S3  \r\n\r\nS4\r\ngone # taken away\r\n", list);
  std::fclose(list);

  testing_support::FileStamps before, after;
  Snapshot(line.Station("S1"), &before);
  Snapshot(line.Station("S2"), &before);
  Snapshot(line.Station("S3"), &before);
  Snapshot(line.Station("S4"), &before);

  const ChildResult text = line.Run({"survey", "--stations", line / "stations.txt"});
  EXPECT_EQ(text.exitCode, 2u) << "a station cannot be reached\n" << text.output;
  const std::vector<std::string> rows = Lines(text.output);
  ASSERT_GE(rows.size(), 6u) << text.output;
  // The stations that differ first, in the list's order; then S2, which does not.
  const char* order[] = {"station ", "S1 ", "S3 ", "S4 ", "gone ", "S2 "};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(rows[i].rfind(order[i], 0), 0u) << text.output;
  EXPECT_NE(rows[1].find("1.1.0.0 ahead (released 1.0.0.0)"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find("missing (released 1.0.0.0)"), std::string::npos) << rows[2];
  EXPECT_NE(rows[2].find("1.0.0.0 behind (released 1.1.0.0)"), std::string::npos) << rows[2];
  EXPECT_NE(rows[3].find("1.0.0.0 never released"), std::string::npos) << rows[3];
  EXPECT_NE(rows[3].find("unreadable (local copy)"), std::string::npos) << rows[3];
  EXPECT_NE(rows[4].find(" unreachable"), std::string::npos) << rows[4];
  EXPECT_TRUE(HasLine(text, "gone: cannot reach the station folder '" + line.Station("gone") +
                                "' (Windows error 2: File not found.)"))
      << text.output;
  EXPECT_EQ(rows[5].find("ahead"), std::string::npos) << rows[5];
  EXPECT_TRUE(HasLine(text, "5 stations, 4 differing from their released folder")) << text.output;

  const std::string kept = BinDirectory() + "release-line\\";
  CreateDirectoryA(kept.c_str(), nullptr);
  const ChildResult json = line.Run({"survey", "--stations", line / "stations.txt", "--json"});
  const nlohmann::json document = nlohmann::json::parse(json.output, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << json.output;
  const nlohmann::json& survey = document["survey"];
  EXPECT_EQ(survey["libraries"],
            nlohmann::json({"qel_dev.dll", "vecxml.dll", "acme.dll", "device.dll", "plain.dll", "unversioned.dll"}));
  std::map<std::string, std::map<std::string, std::string>> states;
  for (const nlohmann::json& station : survey["stations"]) {
    for (const nlohmann::json& cell : station["cells"]) states[station["station"]][cell["library"]] = cell["state"];
  }
  EXPECT_EQ(states["S1"]["acme.dll"], "ahead");
  EXPECT_EQ(states["S1"]["device.dll"], "same");
  EXPECT_EQ(states["S1"]["plain.dll"], "none");
  EXPECT_EQ(states["S2"]["qel_dev.dll"], "same");
  EXPECT_EQ(states["S2"]["vecxml.dll"], "same");
  EXPECT_EQ(states["S3"]["acme.dll"], "missing");
  EXPECT_EQ(states["S3"]["device.dll"], "behind");
  EXPECT_EQ(states["S4"]["plain.dll"], "never-released");
  EXPECT_EQ(states["S4"]["unversioned.dll"], "unreadable");
  EXPECT_EQ(survey["stations"][3]["reached"], false);
  std::FILE* out = std::fopen((kept + "survey.json").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(json.output.data(), 1, json.output.size(), out);
  std::fclose(out);

  const ChildResult page = line.Run({"survey", "--stations", line / "stations.txt", "--html", kept + "survey.html"});
  EXPECT_EQ(page.exitCode, 2u) << page.output;
  EXPECT_TRUE(HasLine(page, "the page: " + kept + "survey.html")) << page.output;
  const std::string html = Bytes(kept + "survey.html");
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("href="), std::string::npos);
  const ChildResult inStation =
      line.Run({"survey", "--stations", line / "stations.txt", "--html", line.Station("S1") + "survey.html"});
  EXPECT_EQ(inStation.exitCode, 2u) << inStation.output;
  EXPECT_TRUE(Mentions(inStation, "lies in the station folder '" + line.Station("S1") + "', which survey never writes into"))
      << inStation.output;

  Snapshot(line.Station("S1"), &after);
  Snapshot(line.Station("S2"), &after);
  Snapshot(line.Station("S3"), &after);
  Snapshot(line.Station("S4"), &after);
  EXPECT_EQ(before, after) << "survey wrote into a station folder";
}

}  // namespace
